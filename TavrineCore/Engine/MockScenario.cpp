/*
 * Names each scenario case and builds the engine state it starts from. caseNames, indexed by the
 * Case value, backs name(), the linear lookup in fromName() and the list in all(). state() starts
 * from one base: settings on the sample folder, a ready model, online and no recordings. Each case
 * then changes the model or connectivity, or adds recordings described as Samples. build() turns
 * each Sample into a Recording dated relative to today, with fresh UUIDs on every call, so two
 * calls to state() never share ids. qHash lets scenarios key Qt hash containers.
 */
#include "Engine/MockScenario.h"

#include <QHashFunctions>
#include <QUrl>
#include <QUuid>

#include <array>
#include <string_view>

namespace tavrine {

namespace {

// Indexed by MockScenario::Case.
constexpr std::array<std::u16string_view, 22> caseNames{
    u"welcome",
    u"downloadingModel",
    u"verifyingModel",
    u"modelFailed",
    u"idle",
    u"titlePending",
    u"titlePendingTranscriptionDone",
    u"extracting",
    u"transcribing",
    u"sending",
    u"retryingOffline",
    u"retryingServer",
    u"sent",
    u"sentExisting",
    u"needsAttentionRejected",
    u"needsAttentionTooLarge",
    u"needsAttentionShortTranscript",
    u"needsAttentionDayOutOfRange",
    u"failedNoAudio",
    u"failedModelUnavailable",
    u"ignored",
    u"history",
};
// The names must follow the declaration order of Case. The assertion catches only a count
// mismatch, not two names swapped.
static_assert(caseNames.size() == std::size_t(MockScenario::history) + 1, "one name per case");

QStringView nameOf(MockScenario::Case c)
{
    // There is no bounds check; c must be a declared case.
    const std::u16string_view name = caseNames[std::size_t(c)];
    // The view points into the static literals, so it outlives the call; name() copies it into a
    // QString.
    return QStringView(name.data(), qsizetype(name.size()));
}

// The folder the scenarios' settings watch and every sample recording lies in. It need not
// exist: the simulated engine never looks at files.
const QString &sampleFolder()
{
    // The trailing slash lets build() append a file name directly.
    static const QString folder = QStringLiteral("/home/usuario/Vídeos/");
    return folder;
}

// Every sample recording has the same length: 1834 seconds, 30 minutes 34 seconds.
constexpr double sampleAudioSeconds = 1834.0;
constexpr qint64 secondsPerDay = 86'400;

QString defaultTitle()
{
    return QStringLiteral("VAIDADE DAS VAIDADES");
}

TitleState provided(const QString &title)
{
    return TitleState::Provided{title};
}

// One sample recording of a scenario: its day offset from today (0 = today, -1 = yesterday),
// its file name when it has a fixed one, and its three states.
struct Sample {
    // By default a sample is dated today, gets the generated file name and the default title, and
    // is transcribed and waiting to be sent.
    qint64 dayOffset = 0;
    std::optional<QString> fileName;
    TitleState title = provided(defaultTitle());
    TranscriptionState transcription = TranscriptionState::Done{};
    SubmissionState submission = SubmissionState::Waiting{};
};

Recording build(const Sample &sample, const LocalDay &today)
{
    const LocalDay day = today.adding(sample.dayOffset);
    // 09:00 on the current day, moved by whole days of seconds.
    const QDateTime recordedAt = today.noon().addSecs(-10'800 + sample.dayOffset * secondsPerDay);
    // Without a fixed name, the file is named "<ISO day> 09-00-00.mkv" after its own day, not
    // today.
    const QString fileName = sample.fileName.value_or(day.iso() + QStringLiteral(" 09-00-00.mkv"));
    return Recording{
        .id = QUuid::createUuid(),
        .submissionID = QUuid::createUuid(),
        .fileURL = QUrl::fromLocalFile(sampleFolder() + fileName),
        .detectedAt = recordedAt.addSecs(2'400),
        .recordedAt = recordedAt,
        .day = day,
        .audioSeconds = sampleAudioSeconds,
        .title = sample.title,
        .transcription = sample.transcription,
        .submission = sample.submission,
    };
}

// Samples of today with the generated file name and, unless they say otherwise, the default
// title.
Sample titled(TranscriptionState transcription, SubmissionState submission)
{
    // These keep every other default: day offset 0, generated file name, transcription done where
    // not given, submission waiting.
    return Sample{.transcription = std::move(transcription), .submission = std::move(submission)};
}

Sample titleMissing(TranscriptionState transcription)
{
    return Sample{.title = TitleState::Pending{}, .transcription = std::move(transcription)};
}

Sample refused(AttentionReason reason, qint64 dayOffset = 0)
{
    // A refused sample is transcribed and titled; only its submission and day vary.
    return Sample{.dayOffset = dayOffset, .submission = SubmissionState::NeedsAttention{std::move(reason)}};
}

Sample failedWith(TranscriptionFailure failure, qint64 dayOffset = 0, const QString &title = defaultTitle())
{
    return Sample{.dayOffset = dayOffset, .title = provided(title), .transcription = TranscriptionState::Failed{failure}};
}

Sample sentAs(SubmissionResult result, qint64 dayOffset = 0, const QString &title = defaultTitle())
{
    return Sample{.dayOffset = dayOffset, .title = provided(title), .submission = SubmissionState::Sent{result}};
}

Sample ignoredFile(const QString &fileName, qint64 dayOffset = 0)
{
    // An ignored sample keeps its transcription queued and carries a fixed file name.
    return Sample{.dayOffset = dayOffset,
                  .fileName = fileName,
                  .title = TitleState::Ignored{},
                  .transcription = TranscriptionState::Queued{}};
}

QList<Sample> historySamples(const QDateTime &tenOClock)
{
    // One sample per day from today back to twelve days ago, already newest first. This covers
    // four send results, a server retry, an ignored file and all five transcription failures.
    return {
        sentAs(SubmissionResult::new_, 0, QStringLiteral("VAIDADE DAS VAIDADES")),
        sentAs(SubmissionResult::attached, -1, QStringLiteral("O SEMEADOR SAIU A SEMEAR")),
        sentAs(SubmissionResult::existing, -2, QStringLiteral("QUEM DIZEM QUE EU SOU?")),
        sentAs(SubmissionResult::duplicateSubmission, -3, QStringLiteral("EU SOU O PÃO DA VIDA")),
        Sample{.dayOffset = -4,
               .title = provided(QStringLiteral("NÃO TENHAIS MEDO")),
               .submission = SubmissionState::Retrying{tenOClock, RetryReason::serverUnavailable}},
        ignoredFile(QStringLiteral("teste-microfone.mov"), -5),
        // The five transcription failures in their declaration order, one day apart.
        failedWith(TranscriptionFailure::noAudio, -6, QStringLiteral("A PORTA ESTREITA")),
        failedWith(TranscriptionFailure::tooShort, -7, QStringLiteral("O BOM PASTOR")),
        failedWith(TranscriptionFailure::unreadable, -8, QStringLiteral("PERDOAI SETENTA VEZES SETE")),
        failedWith(TranscriptionFailure::modelUnavailable, -9, QStringLiteral("A CASA SOBRE A ROCHA")),
        failedWith(TranscriptionFailure::engineError, -10, QStringLiteral("VINDE A MIM")),
        // Nothing eleven days back.
        sentAs(SubmissionResult::new_, -12, QStringLiteral("SEM TÍTULO")),
    };
}

} // namespace

QString MockScenario::name() const
{
    return nameOf(m_case).toString();
}

std::optional<MockScenario> MockScenario::fromName(QStringView name)
{
    // A linear, case-sensitive comparison over all 22 names; anything else gives nullopt.
    for (std::size_t i = 0; i < caseNames.size(); ++i) {
        const auto c = Case(i);
        if (name == nameOf(c))
            return MockScenario(c);
    }
    return std::nullopt;
}

MockScenario MockScenario::fromNameOrWelcome(QStringView name)
{
    // An unknown or empty name gives the welcome scenario instead of failing.
    return fromName(name).value_or(MockScenario(welcome));
}

const QList<MockScenario> &MockScenario::all()
{
    // The list is built once, on the first call, in declaration order.
    static const QList<MockScenario> scenarios = [] {
        QList<MockScenario> list;
        list.reserve(qsizetype(caseNames.size()));
        for (std::size_t i = 0; i < caseNames.size(); ++i)
            list.append(MockScenario(Case(i)));
        return list;
    }();
    return scenarios;
}

MockScenario::State MockScenario::state(const LocalDay &today) const
{
    State state{
        .settings = EngineSettings{QUrl::fromLocalFile(sampleFolder()), true, EngineSettings::productionServerURL()},
        .model = ModelState::Ready{},
        .recordings = {},
        .isOnline = true,
    };
    // The next attempt of a scheduled retry: an hour after a day-0 recording was made.
    const QDateTime tenOClock = today.noon().addSecs(-7'200);
    // Replaces the recordings with exactly one, built for today.
    const auto only = [&](const Sample &sample) { state.recordings = {build(sample, today)}; };

    switch (m_case) {
    case welcome:
        // Only welcome starts with no recordings folder and no model.
        state.settings.recordingsFolder.reset();
        state.model = ModelState::NotDownloaded{};
        break;
    case downloadingModel:
        // 0.37 of 574'041'195 bytes is 212'395'242.15, truncated to the received count.
        state.model = ModelState::Downloading{0.37, 212'395'242, 574'041'195};
        break;
    case verifyingModel:
        state.model = ModelState::Verifying{};
        break;
    case modelFailed:
        state.model = ModelState::Failed{ModelFailure::insufficientDisk};
        break;
    case idle:
        break;
    case titlePending:
        // The transcription runs while the title is still missing; the submission stays waiting.
        only(titleMissing(TranscriptionState::Transcribing{0.12}));
        break;
    case titlePendingTranscriptionDone:
        only(titleMissing(TranscriptionState::Done{}));
        break;
    case extracting:
        only(titled(TranscriptionState::Extracting{}, SubmissionState::Waiting{}));
        break;
    case transcribing:
        only(titled(TranscriptionState::Transcribing{0.45}, SubmissionState::Waiting{}));
        break;
    case sending:
        only(titled(TranscriptionState::Done{}, SubmissionState::Sending{}));
        break;
    case retryingOffline:
        // Only the offline retry also turns connectivity off; the server retry stays online.
        state.isOnline = false;
        only(titled(TranscriptionState::Done{}, SubmissionState::Retrying{tenOClock, RetryReason::offline}));
        break;
    case retryingServer:
        only(titled(TranscriptionState::Done{}, SubmissionState::Retrying{tenOClock, RetryReason::serverUnavailable}));
        break;
    case sent:
        only(sentAs(SubmissionResult::new_));
        break;
    case sentExisting:
        only(sentAs(SubmissionResult::existing));
        break;
    case needsAttentionRejected:
        // A rejection with status 422, a code string and no further detail.
        only(refused(AttentionReason::Rejected{ServerRejection{422, QStringLiteral("title_does_not_fit"), std::nullopt}}));
        break;
    case needsAttentionTooLarge:
        only(refused(AttentionReason::TooLarge{}));
        break;
    case needsAttentionShortTranscript:
        only(refused(AttentionReason::TranscriptTooShort{}));
        break;
    case needsAttentionDayOutOfRange:
        // Dated nine days back, so the recording's day falls outside the allowed submission days.
        only(refused(AttentionReason::DayOutOfRange{}, -9));
        break;
    case failedNoAudio:
        only(failedWith(TranscriptionFailure::noAudio));
        break;
    case failedModelUnavailable:
        only(failedWith(TranscriptionFailure::modelUnavailable));
        break;
    case ignored:
        only(ignoredFile(QStringLiteral("ensaio-coral.mov")));
        break;
    case history:
        // Appended in list order, so history is the only case with more than one recording.
        for (const Sample &sample : historySamples(tenOClock))
            state.recordings.append(build(sample, today));
        break;
    }
    return state;
}

size_t qHash(MockScenario scenario, size_t seed) noexcept
{
    // Hashes only the case value, narrowed to one byte, with the given seed.
    return ::qHash(quint8(scenario.value()), seed);
}

} // namespace tavrine
