/*
 * Writes a whisper model in the legacy ggml layout: magic, eleven header integers, the mel filter
 * bank, the text vocabulary, then one record per tensor. tensorList fixes each tensor's name, type
 * and shape from a ModelShape. writeTensor streams each record through Sink, which buffers
 * little-endian values into a QSaveFile, filling it with ones, zeros or draws from a seeded
 * Random. write validates the shape, applies any damage at its point, and commits only when every
 * step succeeded.
 */
#include "support/TinyModelWriter.h"

#include <QDir>
#include <QSaveFile>
#include <QtEndian>

#include <ggml.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace tavrine::test {

namespace {

constexpr quint32 kMagic = 0x67676d6c;
constexpr qint32 kFftBins = 201;           // 1 + 400 / 2
constexpr qint32 kTextTokens = 50257;      // the loader adds the special tokens after these
// For example, a Q5_0 file stores 8 + 1000 × 2 = 2008.
constexpr qint32 kQuantisationVersion = 2; // stored as ftype + 1000 × version
constexpr qint32 kUnknownFileType = 99;
// 4 MiB; the buffer is written out whenever it reaches this size.
constexpr qint64 kFlushBytes = 4 << 20;

// ggml's type numbers as they appear in the tensor records.
enum TensorType : qint32 { TypeF32 = 0, TypeF16 = 1, TypeQ5_0 = 6 };

// splitmix64: fast, and the same seed gives the same file on every machine.
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [-halfWidth, halfWidth).
    float uniform(float halfWidth)
    {
        // Dividing the top 53 bits by 2^53 gives a double in [0, 1), and each such value is
        // exactly representable.
        const double unit = double(next() >> 11) / double(1ULL << 53);
        return float((unit * 2.0 - 1.0) * halfWidth);
    }

private:
    quint64 m_state;
};

// Buffered little-endian output into the save file.
class Sink {
public:
    // The reserved slack above the flush size lets a small append that crosses the threshold fit
    // without reallocating.
    explicit Sink(QSaveFile &file) : m_file(file) { m_buffer.reserve(kFlushBytes + 4096); }

    void bytes(const void *data, qint64 size)
    {
        m_buffer.append(static_cast<const char *>(data), size);
        if (m_buffer.size() >= kFlushBytes)
            flush();
    }
    void i32(qint32 v)
    {
        const qint32 le = qToLittleEndian(v);
        bytes(&le, sizeof le);
    }
    void u32(quint32 v)
    {
        const quint32 le = qToLittleEndian(v);
        bytes(&le, sizeof le);
    }
    void f32(float v)
    {
        quint32 raw;
        std::memcpy(&raw, &v, sizeof raw);
        u32(raw);
    }
    void f16(float v)
    {
        const ggml_fp16_t half = ggml_fp32_to_fp16(v);
        const quint16 le = qToLittleEndian(quint16(half));
        bytes(&le, sizeof le);
    }
    // The failure flag is sticky: once any write comes up short, this and every later flush return
    // false, so a single check at the end catches an earlier failure.
    bool flush()
    {
        if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
        return !m_failed;
    }
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    QSaveFile &m_file;
    QByteArray m_buffer;
    bool m_failed = false;
};

enum class Fill { Ones, Zeros, Random };

struct Tensor {
    QByteArray name;
    TensorType type;
    std::vector<qint32> ne; // innermost dimension first
    Fill fill;
};

// Four syllables from 13 consonants and 5 vowels: distinct, word-like filler tokens.
QByteArray fillerWord(qint32 index)
{
    static const char consonants[] = "bcdfglmnprstv";
    static const char vowels[] = "aeiou";
    QByteArray word(" ");
    // Writes three consonant-vowel syllables after a leading space, reading the index in base 65
    // with the lowest digit first. 65³ = 274625 covers the 50001 filler ids: index 0 gives "
    // bababa" and index 66 gives " bebeba".
    for (int i = 0; i < 3; ++i) {
        const int syllable = index % 65;
        index /= 65;
        word += consonants[syllable / 5];
        word += vowels[syllable % 5];
    }
    return word;
}

std::vector<Tensor> tensorList(const ModelShape &s)
{
    const qint32 S = s.state;
    // The large matrices take the file's type. For Q5_0, each such matrix's innermost dimension
    // must be a multiple of 32, which write ensures through the state.
    const TensorType w = s.fileType == ModelShape::FileType::F32   ? TypeF32
                         : s.fileType == ModelShape::FileType::F16 ? TypeF16
                                                                   : TypeQ5_0;
    const TensorType conv = s.fileType == ModelShape::FileType::F32 ? TypeF32 : TypeF16;

    std::vector<Tensor> list;
    auto add = [&list](QByteArray name, TensorType type, std::vector<qint32> ne, Fill fill) {
        list.push_back({std::move(name), type, std::move(ne), fill});
    };
    // One transformer block: layer norm weights start at one and biases at zero, and a decoder
    // block adds a cross-attention group after its self-attention.
    auto block = [&](const QByteArray &prefix, bool cross) {
        const QByteArray groups[] = {QByteArrayLiteral("attn"), QByteArrayLiteral("cross_attn")};
        add(prefix + "mlp_ln.weight", TypeF32, {S}, Fill::Ones);
        add(prefix + "mlp_ln.bias", TypeF32, {S}, Fill::Zeros);
        // Shapes list the innermost dimension first, so {S, 4 * S} is 4·S rows of S values; with
        // the default state of 32 that makes 4096 values.
        add(prefix + "mlp.0.weight", w, {S, 4 * S}, Fill::Random);
        add(prefix + "mlp.0.bias", TypeF32, {4 * S}, Fill::Zeros);
        add(prefix + "mlp.2.weight", w, {4 * S, S}, Fill::Random);
        add(prefix + "mlp.2.bias", TypeF32, {S}, Fill::Zeros);
        for (int g = 0; g < (cross ? 2 : 1); ++g) {
            const QByteArray a = prefix + groups[g];
            add(a + "_ln.weight", TypeF32, {S}, Fill::Ones);
            add(a + "_ln.bias", TypeF32, {S}, Fill::Zeros);
            add(a + ".query.weight", w, {S, S}, Fill::Random);
            add(a + ".query.bias", TypeF32, {S}, Fill::Zeros);
            add(a + ".key.weight", w, {S, S}, Fill::Random); // the key has no bias
            add(a + ".value.weight", w, {S, S}, Fill::Random);
            add(a + ".value.bias", TypeF32, {S}, Fill::Zeros);
            add(a + ".out.weight", w, {S, S}, Fill::Random);
            add(a + ".out.bias", TypeF32, {S}, Fill::Zeros);
        }
    };

    add("encoder.positional_embedding", TypeF32, {S, s.audioContext}, Fill::Random);
    add("encoder.conv1.weight", conv, {3, s.mels, S}, Fill::Random);
    add("encoder.conv1.bias", TypeF32, {1, S}, Fill::Zeros);
    add("encoder.conv2.weight", conv, {3, S, S}, Fill::Random);
    add("encoder.conv2.bias", TypeF32, {1, S}, Fill::Zeros);
    add("encoder.ln_post.weight", TypeF32, {S}, Fill::Ones);
    add("encoder.ln_post.bias", TypeF32, {S}, Fill::Zeros);
    for (qint32 i = 0; i < s.audioLayers; ++i)
        block("encoder.blocks." + QByteArray::number(i) + '.', false);

    add("decoder.positional_embedding", TypeF32, {S, s.textContext}, Fill::Random);
    add("decoder.token_embedding.weight", w, {S, s.vocabulary}, Fill::Random);
    add("decoder.ln.weight", TypeF32, {S}, Fill::Ones);
    add("decoder.ln.bias", TypeF32, {S}, Fill::Zeros);
    for (qint32 i = 0; i < s.textLayers; ++i)
        block("decoder.blocks." + QByteArray::number(i) + '.', true);
    return list;
}

void writeTensor(Sink &out, Random &random, const Tensor &t)
{
    qint64 count = 1;
    for (qint32 n : t.ne)
        count *= n;
    // The record header is the dimension count, name length, type and each dimension, then the
    // name bytes; the values follow directly after.
    out.i32(qint32(t.ne.size()));
    out.i32(qint32(t.name.size()));
    out.i32(t.type);
    for (qint32 n : t.ne)
        out.i32(n);
    out.bytes(t.name.constData(), t.name.size());

    // Values of about 1/sqrt(fan-in) keep the activations of a random network finite.
    const float halfWidth = t.fill == Fill::Random ? float(1.0 / std::sqrt(double(t.ne[0]))) : 0.0f;
    // Ones and Zeros tensors ignore halfWidth. A Random tensor with an innermost dimension of 32
    // draws from ±1/√32 ≈ ±0.177.
    auto value = [&]() -> float {
        switch (t.fill) {
        case Fill::Ones:
            return 1.0f;
        case Fill::Zeros:
            return 0.0f;
        case Fill::Random:
            return random.uniform(halfWidth);
        }
        return 0.0f;
    };

    switch (t.type) {
    case TypeF32:
        for (qint64 i = 0; i < count; ++i)
            out.f32(value());
        break;
    case TypeF16:
        for (qint64 i = 0; i < count; ++i)
            out.f16(value());
        break;
    case TypeQ5_0: {
        // Blocks of 32 values: f16 scale d, 32 fifth bits, 16 bytes of nibbles; the value is
        // d·(q−16), so d = halfWidth/16 spreads the weights over ±halfWidth.
        const float d = halfWidth / 16.0f;
        unsigned char bits[20];
        // Each block is a 2-byte scale and 20 random bytes, so 22 bytes hold 32 values; a 32 × 128
        // matrix of 4096 values takes 128 blocks, or 2816 bytes.
        for (qint64 b = 0; b < count / 32; ++b) {
            for (int i = 0; i < 20; i += 4) {
                const quint32 r = quint32(random.next());
                std::memcpy(bits + i, &r, 4);
            }
            out.f16(d);
            out.bytes(bits, sizeof bits);
        }
        break;
    }
    }
}

// Stores the reason when the caller asked for one and always yields false, so a failing check can
// return it directly.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

ModelShape ModelShape::largeV3Turbo()
{
    // Fields not set here keep their defaults: vocabulary, audio context, mels and Q5_0 weights.
    // The state of 1280 divides by both the 20 heads and 32.
    ModelShape shape;
    shape.state = 1280;
    shape.heads = 20;
    shape.audioLayers = 32;
    shape.textContext = 448;
    shape.textLayers = 4;
    return shape;
}

bool TinyModelWriter::write(const QString &path, const ModelShape &shape, ModelDamage damage, quint64 seed, QString *error)
{
    if (shape.state <= 0 || shape.heads <= 0 || shape.state % shape.heads != 0)
        return fail(error, QStringLiteral("the state must be a positive multiple of the heads"));
    if (shape.fileType == ModelShape::FileType::Q5_0 && shape.state % 32 != 0)
        return fail(error, QStringLiteral("quantised weights need a state that is a multiple of 32"));
    if (shape.vocabulary < kTextTokens)
        return fail(error, QStringLiteral("the vocabulary is smaller than the text tokens"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    Sink out(file);
    Random random(seed);

    out.u32(damage == ModelDamage::BadMagic ? 0x12345678u : kMagic);
    qint32 fileType = qint32(shape.fileType);
    if (shape.fileType == ModelShape::FileType::Q5_0)
        fileType += 1000 * kQuantisationVersion;
    if (damage == ModelDamage::UnknownFileType)
        fileType = kUnknownFileType;
    // The state, heads and layer count each appear for the audio side and then for the text side;
    // the text side repeats the same state and heads.
    const qint32 header[] = {shape.vocabulary,  shape.audioContext, shape.state, shape.heads,
                             shape.audioLayers, shape.textContext,  shape.state, shape.heads,
                             shape.textLayers,  shape.mels,         fileType};
    for (qint32 v : header)
        out.i32(v);

    // Twenty bytes cover the magic and the first four integers (vocabulary, audio context, state,
    // heads), so the file stops just before the audio layer count.
    if (damage == ModelDamage::CutInHeader) {
        out.flush();
        if (!file.resize(20))
            return fail(error, file.errorString());
        return file.commit() || fail(error, file.errorString());
    }

    // Triangular mel filters over the FFT bins, one band after another.
    out.i32(shape.mels);
    out.i32(kFftBins);
    for (qint32 m = 0; m < shape.mels; ++m) {
        // Band m peaks at bin (m+1)·200/(mels+1) and falls to zero one band width away. With 128
        // mels the width is about 1.55, so band 0 peaks near bin 1.55 and gives bin 1 a weight of
        // about 0.65.
        const double centre = double(m + 1) * (kFftBins - 1) / (shape.mels + 1);
        const double width = double(kFftBins - 1) / (shape.mels + 1);
        for (qint32 bin = 0; bin < kFftBins; ++bin)
            out.f32(float(std::max(0.0, 1.0 - std::abs(bin - centre) / width)));
    }

    // Writes only the 50257 text tokens, even when shape.vocabulary is larger: ids 0 to 255 are
    // the single byte of that value and the rest are filler words.
    out.i32(kTextTokens);
    for (qint32 id = 0; id < kTextTokens; ++id) {
        if (id < 256) {
            const char byte = char(id);
            out.u32(1);
            out.bytes(&byte, 1);
        } else {
            const QByteArray word = fillerWord(id - 256);
            out.u32(quint32(word.size()));
            out.bytes(word.constData(), word.size());
        }
    }

    for (const Tensor &t : tensorList(shape))
        writeTensor(out, random, t);

    if (!out.flush())
        return fail(error, file.errorString());
    // The cut happens after the last flush and before commit, so the committed file lacks the last
    // 100 bytes of tensor data.
    if (damage == ModelDamage::CutInData && !file.resize(file.size() - 100))
        return fail(error, file.errorString());
    // Until commit, the path keeps its previous content, so a failed run never replaces it.
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

QString TinyModelWriter::pathInBuildTree(const QString &fileName)
{
    // When the variable is unset, this falls back to the system temporary folder; the test-models
    // subfolder is created on each call.
    const QString base = qEnvironmentVariableIsSet("TAVRINE_BUILD_DIR") ? qEnvironmentVariable("TAVRINE_BUILD_DIR")
                                                                        : QDir::tempPath();
    QDir dir(base);
    dir.mkpath(QStringLiteral("test-models"));
    return dir.filePath(QStringLiteral("test-models/") + fileName);
}

} // namespace tavrine::test
