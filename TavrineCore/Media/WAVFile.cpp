#include "Media/WAVFile.h"

#include <QFile>
#include <QtEndian>

namespace tavrine {

namespace {

// Maps the whole file read-only and hands its bytes to `use`. An empty file cannot be mapped and
// needs not be: it is handed over as no bytes.
template <typename T, typename F>
Result<T, QString> withMappedFile(const QString &path, F use)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(file.errorString());
    const qint64 size = file.size();
    if (size == 0)
        return use(QByteArrayView());
    const uchar *bytes = file.map(0, size);
    if (!bytes)
        return failure(file.errorString());
    T result = use(QByteArrayView(bytes, qsizetype(size)));
    file.unmap(const_cast<uchar *>(bytes));
    return result;
}

} // namespace

std::optional<WAVFile::Range> WAVFile::dataRange(QByteArrayView file)
{
    const qsizetype count = file.size();
    if (count < 12 || file.first(4) != "RIFF" || file.sliced(8, 4) != "WAVE")
        return std::nullopt;
    // 64-bit offsets: a chunk size of up to 4 GiB - 1 added to an offset cannot overflow.
    qint64 offset = 12;
    for (;;) {
        const qint64 body = offset + 8;
        if (body > count)
            return std::nullopt;
        const quint32 size = qFromLittleEndian<quint32>(file.data() + offset + 4);
        if (file.sliced(qsizetype(offset), 4) == "data")
            return Range{qsizetype(body), qsizetype(std::min<qint64>(body + size, count))};
        offset = body + size + (size % 2);
    }
}

Result<qint64, QString> WAVFile::dataByteCount(const QString &path)
{
    return withMappedFile<qint64>(path, [](QByteArrayView bytes) -> qint64 {
        const auto range = dataRange(bytes);
        return range ? range->size() : 0;
    });
}

Result<std::vector<float>, QString> WAVFile::samples(const QString &path)
{
    return withMappedFile<std::vector<float>>(path, [](QByteArrayView bytes) {
        std::vector<float> values;
        const auto range = dataRange(bytes);
        if (!range)
            return values;
        const qsizetype count = range->size() / 2;
        values.resize(std::size_t(count));
        const char *data = bytes.data() + range->begin;
        for (qsizetype i = 0; i < count; ++i)
            values[std::size_t(i)] = float(qFromLittleEndian<qint16>(data + 2 * i)) * (1.0f / 32768.0f);
        return values;
    });
}

} // namespace tavrine
