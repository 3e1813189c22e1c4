#include "Presentation/AdvancedServer.h"

#include "Model/EngineSettings.h"
#include "Support/Trim.h"

namespace tavrine::AdvancedServer {

namespace {

// Unicode space separators and the tab; line breaks are deliberately not blanks here.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

std::optional<QUrl> parse(const QString &typed)
{
    // Strict parsing refuses what tolerant parsing would silently percent-encode, so the
    // address saved is the one the user typed.
    const QUrl url(trimmedBy(typed, isBlank).toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    if (!EngineSettings::isAllowedServerURL(url))
        return std::nullopt;
    return url;
}

} // namespace tavrine::AdvancedServer
