/*
 * Keeps the server-address rules. The production URL is parsed once, strictly, from build info.
 * Any other URL passes only over https with a host, or over plain http to localhost or 127.0.0.1.
 */
#include "Model/EngineSettings.h"

#include "TavrineBuildInfo.h"

namespace tavrine {

const QUrl &EngineSettings::productionServerURL()
{
    static const QUrl url(QString::fromUtf8(build::productionServerURL), QUrl::StrictMode);
    return url;
}

bool EngineSettings::isAllowedServerURL(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"http") {
        const QString host = url.host().toLower();
        return host == u"localhost" || host == u"127.0.0.1";
    }
    return false;
}

} // namespace tavrine
