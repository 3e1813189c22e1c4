/*
 * Turns each transcriber error case into the short text a log line shows.
 */
#include "Media/SpeechTranscriber.h"

namespace tavrine {

QString description(const TranscriberError &error)
{
    // There is one overload per variant case and no catch-all, so std::visit stops compiling when
    // a case is added without one. For example, Failed{-6} gives "failed(-6)".
    struct Describe {
        QString operator()(const TranscriberError::Failed &f) const { return QStringLiteral("failed(%1)").arg(f.code); }
        QString operator()(const TranscriberError::ModelUnavailable &) const
        {
            return QStringLiteral("modelUnavailable");
        }
        QString operator()(const TranscriberError::SystemError &e) const { return e.description; }
        QString operator()(const TranscriberError::AudioTooLong &a) const
        {
            return QStringLiteral("audioTooLong(%1)").arg(a.samples);
        }
        QString operator()(const TranscriberError::Cancelled &) const { return QStringLiteral("cancelled"); }
    };
    return std::visit(Describe{}, error.value);
}

} // namespace tavrine
