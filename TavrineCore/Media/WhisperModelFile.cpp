/*
 * Validates a legacy ggml whisper model by mapping the whole file and walking it with a
 * bounds-checked Reader, in order: magic, eleven hyper-parameters, mel filter table, vocabulary,
 * then tensor records. Each step returns false at the first short read or out-of-range value, so
 * no read goes past the mapping. The hyper-parameters feed expectedTensors(), whose names and
 * shapes the tensor records must match one to one. isLoadable() holds the mapping for the whole
 * check and unmaps it afterwards.
 */
#include "Media/WhisperModelFile.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QtNumeric>
#include <QtEndian>

#include <ggml.h>

#include <array>
#include <cstring>
#include <optional>

namespace tavrine::WhisperModelFile {

namespace {

constexpr quint32 kMagic = 0x67676d6c;
constexpr qint32 kSmallestVocabulary = 51864; // special tokens sit at fixed ids below this
constexpr qint32 kFftBins = 201;
// Caps every hyper-parameter so products such as 4 * S or S * vocabulary stay far from qint64
// overflow.
constexpr qint32 kLargestDimension = 1 << 20;
constexpr qint32 kLongestTensorName = 1024;

using Shape = std::array<qint64, 3>; // the dimensions the loader compares, innermost first

// Bounds-checked little-endian reads over the mapped file.
class Reader {
public:
    Reader(const uchar *data, qint64 size) : m_data(data), m_size(size) {}

    [[nodiscard]] qint64 remaining() const { return m_size - m_pos; }
    [[nodiscard]] bool atEnd() const { return m_pos == m_size; }

    // Each read either consumes exactly its bytes or fails without moving the position, so a
    // caller can simply return on failure.
    std::optional<qint32> i32()
    {
        if (remaining() < 4)
            return std::nullopt;
        const qint32 v = qFromLittleEndian<qint32>(m_data + m_pos);
        m_pos += 4;
        return v;
    }
    std::optional<QByteArray> bytes(qint64 count)
    {
        if (count < 0 || remaining() < count)
            return std::nullopt;
        QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), count);
        m_pos += count;
        return out;
    }
    bool skip(qint64 count)
    {
        if (count < 0 || remaining() < count)
            return false;
        m_pos += count;
        return true;
    }

private:
    const uchar *m_data;
    qint64 m_size;
    qint64 m_pos = 0;
};

struct HyperParameters {
    qint32 vocabulary, audioContext, audioState, audioHeads, audioLayers, textContext, textState, textHeads, textLayers,
        mels, fileType;
};

// The file types the library's loader knows: f32, f16 and its quantisations. Any other value
// makes it abort.
bool isKnownFileType(qint32 fileType)
{
    // The remainder keeps the base type. A negative fileType gives a zero or negative remainder in
    // C++, hence the fileType >= 0 test. For example, 1008 gives 8 and passes, while -1000 gives 0
    // and is refused.
    switch (fileType % 1000) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        return fileType >= 0;
    default:
        return false;
    }
}

bool saneHyperParameters(const HyperParameters &h)
{
    const qint32 dims[] = {h.vocabulary,  h.audioContext, h.audioState, h.audioHeads, h.audioLayers,
                           h.textContext, h.textState,    h.textHeads,  h.textLayers, h.mels};
    for (qint32 d : dims) {
        if (d < 1 || d > kLargestDimension)
            return false;
    }
    // For example, a state of 1280 with 20 heads divides evenly and passes. Encoder and decoder
    // must share one width because expectedTensors() builds every shape from audioState.
    return h.vocabulary >= kSmallestVocabulary && h.audioState == h.textState && h.audioState % h.audioHeads == 0 &&
           h.textState % h.textHeads == 0 && isKnownFileType(h.fileType);
}

// Every tensor the loader creates for these hyper-parameters, with its shape.
QHash<QByteArray, Shape> expectedTensors(const HyperParameters &h)
{
    const qint64 S = h.audioState;
    QHash<QByteArray, Shape> t;
    // Adds one transformer block's tensors. Only decoder blocks pass cross, which adds the
    // cross_attn set. The key projection has a weight but no bias here.
    auto block = [&](const QByteArray &prefix, bool cross) {
        t.insert(prefix + "mlp_ln.weight", {S, 1, 1});
        t.insert(prefix + "mlp_ln.bias", {S, 1, 1});
        t.insert(prefix + "mlp.0.weight", {S, 4 * S, 1});
        t.insert(prefix + "mlp.0.bias", {4 * S, 1, 1});
        t.insert(prefix + "mlp.2.weight", {4 * S, S, 1});
        t.insert(prefix + "mlp.2.bias", {S, 1, 1});
        for (const char *group : {"attn", "cross_attn"}) {
            if (!cross && std::strcmp(group, "cross_attn") == 0)
                continue;
            const QByteArray a = prefix + group;
            t.insert(a + "_ln.weight", {S, 1, 1});
            t.insert(a + "_ln.bias", {S, 1, 1});
            t.insert(a + ".query.weight", {S, S, 1});
            t.insert(a + ".query.bias", {S, 1, 1});
            t.insert(a + ".key.weight", {S, S, 1});
            t.insert(a + ".value.weight", {S, S, 1});
            t.insert(a + ".value.bias", {S, 1, 1});
            t.insert(a + ".out.weight", {S, S, 1});
            t.insert(a + ".out.bias", {S, 1, 1});
        }
    };
    // Shapes are innermost first. For example, with 128 mels and S of 1280, conv1.weight is {3,
    // 128, 1280}.
    t.insert("encoder.positional_embedding", {S, h.audioContext, 1});
    t.insert("encoder.conv1.weight", {3, h.mels, S});
    t.insert("encoder.conv1.bias", {1, S, 1});
    t.insert("encoder.conv2.weight", {3, S, S});
    t.insert("encoder.conv2.bias", {1, S, 1});
    t.insert("encoder.ln_post.weight", {S, 1, 1});
    t.insert("encoder.ln_post.bias", {S, 1, 1});
    for (qint32 i = 0; i < h.audioLayers; ++i)
        block("encoder.blocks." + QByteArray::number(i) + '.', false);
    t.insert("decoder.positional_embedding", {S, h.textContext, 1});
    t.insert("decoder.token_embedding.weight", {S, h.vocabulary, 1});
    t.insert("decoder.ln.weight", {S, 1, 1});
    t.insert("decoder.ln.bias", {S, 1, 1});
    for (qint32 i = 0; i < h.textLayers; ++i)
        block("decoder.blocks." + QByteArray::number(i) + '.', true);
    return t;
}

bool checkTensors(Reader &in, const HyperParameters &h)
{
    const QHash<QByteArray, Shape> expected = expectedTensors(h);
    QHash<QByteArray, Shape> found;
    // The records must run to the exact end of the file; a trailing partial record fails inside
    // the loop instead of being ignored.
    while (!in.atEnd()) {
        const auto dims = in.i32();
        const auto nameLength = in.i32();
        const auto type = in.i32();
        if (!dims || !nameLength || !type || *dims < 1 || *dims > 4 || *nameLength < 1 ||
            *nameLength > kLongestTensorName || *type < 0 || *type >= GGML_TYPE_COUNT)
            return false;
        const auto ggmlType = ggml_type(*type);
        // A type this ggml build gives no size for is refused. This also keeps the divisions below
        // from dividing by zero.
        const qint64 blockSize = ggml_blck_size(ggmlType);
        const qint64 typeSize = qint64(ggml_type_size(ggmlType));
        if (blockSize <= 0 || typeSize <= 0)
            return false;

        Shape shape{1, 1, 1};
        qint64 elements = 1;
        for (qint32 d = 0; d < *dims; ++d) {
            const auto n = in.i32();
            if (!n || *n < 1)
                return false;
            // The data must fit in what is left of the file.
            if (qMulOverflow(elements, qint64(*n), &elements) || elements / blockSize > in.remaining() / typeSize)
                return false;
            if (d < 3)
                shape[d] = *n;
        }
        // Quantised types pack blockSize elements per block, so the innermost dimension must be a
        // whole number of blocks. For example, with a block of 32, 1280 passes and 1000 fails.
        if (shape[0] % blockSize != 0)
            return false;
        const auto name = in.bytes(*nameLength);
        // A duplicate name, an unexpected name or a shape mismatch fails. The {0, 0, 0} default
        // never equals a real shape, whose entries are all at least 1.
        if (!name || found.contains(*name) || expected.value(*name, Shape{0, 0, 0}) != shape)
            return false;
        // This is the data's byte size; skip() refuses it if it would overrun the file.
        if (!in.skip(elements / blockSize * typeSize))
            return false;
        found.insert(*name, shape);
    }
    // Every found name was checked to be expected and unique, so equal counts mean every expected
    // tensor appeared.
    return found.size() == expected.size();
}

bool check(Reader &in)
{
    // A file shorter than four bytes reads as 0, which never equals the magic.
    if (in.i32().value_or(0) != qint32(kMagic))
        return false;

    std::array<qint32, 11> fields{};
    for (qint32 &field : fields) {
        const auto v = in.i32();
        if (!v)
            return false;
        field = *v;
    }
    const HyperParameters h{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                            fields[6], fields[7], fields[8], fields[9], fields[10]};
    if (!saneHyperParameters(h))
        return false;

    const auto filterMels = in.i32();
    const auto filterBins = in.i32();
    // The filter table must be h.mels by kFftBins floats. For example, 128 mels take 128 * 201 * 4
    // = 102912 bytes.
    if (filterMels != h.mels || filterBins != kFftBins || !in.skip(qint64(h.mels) * kFftBins * qint64(sizeof(float))))
        return false;

    // The recogniser looks the " " token up and ends the process when it is missing.
    const auto tokens = in.i32();
    // More tokens than the vocabulary size is refused. Zero tokens passes here but then fails the
    // space check.
    if (!tokens || *tokens < 0 || *tokens > h.vocabulary)
        return false;
    bool hasSpace = false;
    for (qint32 i = 0; i < *tokens; ++i) {
        const auto length = in.i32();
        if (!length || *length < 0)
            return false;
        const auto token = in.bytes(*length);
        if (!token)
            return false;
        hasSpace = hasSpace || *token == " ";
    }
    return hasSpace && checkTensors(in, h);
}

} // namespace

bool isLoadable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    const uchar *data = file.map(0, file.size());
    if (!data)
        return false;
    Reader in(data, file.size());
    const bool loadable = check(in);
    // The file is unmapped on every path after a successful map; the QFile closes the file when it
    // leaves scope.
    file.unmap(const_cast<uchar *>(data));
    return loadable;
}

} // namespace tavrine::WhisperModelFile
