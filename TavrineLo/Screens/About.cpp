/*
 * Supplies the about section: the bundled components with their licences, the version string from
 * build constants, and licence texts read as UTF-8 from a resource folder. FFmpeg's licence name
 * is parsed from the build's statement and falls back to LGPL 2.1 or later. Its sheet text is
 * prefixed with a notice and the build description.
 */
#include "Screens/About.h"

#include "TavrineBuildInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace tavrine::About {

namespace {

const QString ffmpegResource = QStringLiteral("LICENSE-FFmpeg");
// The licence FFmpeg's own sources come under, for a build whose statement cannot be read.
const QString ffmpegBaseLicense = QStringLiteral("LGPL 2.1 ou posterior");

std::optional<QString> nonEmpty(const char *value)
{
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A missing statement file and a statement that names no GNU version both give the base licence.
QString ffmpegLicense(const QString &folder)
{
    const auto statement = resource(QStringLiteral("FFmpeg-BUILD-LICENSE"), folder);
    if (!statement)
        return ffmpegBaseLicense;
    return ffmpegLicenseName(*statement).value_or(ffmpegBaseLicense);
}

} // namespace

QString resourceFolder()
{
    return QStringLiteral(":/tavrine/licenses");
}

QList<License> licenses(const QString &folder)
{
    return {
        {QStringLiteral("whisper.cpp"), QStringLiteral("MIT"), QStringLiteral("LICENSE-whisper")},
        {QStringLiteral("FFmpeg"), ffmpegLicense(folder), ffmpegResource},
        {QStringLiteral("Prata"), QStringLiteral("SIL OFL 1.1"), QStringLiteral("OFL-Prata")},
        {QStringLiteral("Poppins"), QStringLiteral("SIL OFL 1.1"), QStringLiteral("OFL-Poppins")},
    };
}

std::optional<QString> ffmpegLicenseName(const QString &statement)
{
    // The statement wraps its sentences over lines: match on the text with blanks folded.
    static const QRegularExpression gnu(
        QStringLiteral("GNU (Lesser )?General Public License.*?either version ([0-9]+(?:\\.[0-9]+)?) of the License"
                       "(, or \\(at your option\\) any later version)?"));
    // simplified() turns line breaks and runs of blanks into single spaces, so the non-greedy .*?
    // can span the statement's wrapped lines.
    const auto match = gnu.match(statement.simplified());
    if (!match.hasMatch())
        return std::nullopt;
    // Example: "GNU Lesser General Public License … either version 2.1 of the License, or (at your
    // option) any later version" gives "LGPL 2.1 ou posterior"; without "Lesser " the empty first
    // group gives "GPL".
    QString name = (match.captured(1).isEmpty() ? QStringLiteral("GPL ") : QStringLiteral("LGPL ")) + match.captured(2);
    if (match.hasCaptured(3))
        name += QStringLiteral(" ou posterior");
    return name;
}

QString version(const std::optional<QString> &shortVersion, const std::optional<QString> &build)
{
    const auto shown = [](const std::optional<QString> &value) {
        return value && !value->isEmpty() ? *value : QStringLiteral("?");
    };
    return shown(shortVersion) + QStringLiteral(" (") + shown(build) + QLatin1Char(')');
}

QString applicationVersion()
{
    return version(nonEmpty(build::version), nonEmpty(build::buildNumber));
}

std::optional<QString> resource(const QString &baseName, const QString &folder)
{
    QFile file(folder + QLatin1Char('/') + baseName + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll can stop short on a read error; checking the error keeps a partial file from being
    // shown.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // With the hasError check, any invalid UTF-8 rejects the whole file instead of showing
    // replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString text(const License &item, const QString &folder)
{
    if (!item.resource)
        return {};
    const auto license = resource(*item.resource, folder);
    if (!license)
        return {};
    // Only the FFmpeg entry, recognised by its resource name, gets the notice; a missing
    // FFmpeg-VERSION file leaves that part blank but keeps the notice.
    if (*item.resource != ffmpegResource)
        return *license;
    return QStringLiteral("O Tavrine Lo usa o FFmpeg sem modificações, sob a licença ") + ffmpegLicense(folder) +
           QStringLiteral(".\n") + QStringLiteral("Código-fonte: https://ffmpeg.org/download.html#get-sources\n") +
           QStringLiteral("Versão e opções de compilação deste app:\n") +
           resource(QStringLiteral("FFmpeg-VERSION"), folder).value_or(QString()) + QStringLiteral("\n\n") + *license;
}

} // namespace tavrine::About
