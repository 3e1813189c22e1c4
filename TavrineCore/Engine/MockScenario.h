#pragma once

#include "Model/EngineSettings.h"
#include "Model/LocalDay.h"
#include "Model/ModelState.h"
#include "Model/Recording.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

namespace tavrine {

// One of the simulated engine's scripted starting situations: first start, the model
// download, a recording at each step of its journey, each kind of failure, a filled history.
// Each scenario is known by its case name, which is also how the launch argument names it.
class MockScenario {
public:
    // Declaration order is the order of all().
    enum Case : quint8 {
        welcome,
        downloadingModel,
        verifyingModel,
        modelFailed,
        idle,
        titlePending,
        titlePendingTranscriptionDone,
        extracting,
        transcribing,
        sending,
        retryingOffline,
        retryingServer,
        sent,
        sentExisting,
        needsAttentionRejected,
        needsAttentionTooLarge,
        needsAttentionShortTranscript,
        needsAttentionDayOutOfRange,
        failedNoAudio,
        failedModelUnavailable,
        ignored,
        history,
    };

    // Implicit, so that a case reads as a scenario: `MockScenario s = MockScenario::history;`.
    constexpr MockScenario(Case c) noexcept : m_case(c) {}

    [[nodiscard]] constexpr Case value() const noexcept { return m_case; }

    // The case name, e.g. "needsAttentionRejected".
    [[nodiscard]] QString name() const;

    // Exact, case-sensitive match against the case names: no trimming, no case folding.
    // Absent for any other text, the empty text included.
    [[nodiscard]] static std::optional<MockScenario> fromName(QStringView name);

    // The scenario a launch argument asks for: the one `name` names exactly, or welcome when
    // it names none (missing, empty or unknown).
    [[nodiscard]] static MockScenario fromNameOrWelcome(QStringView name);

    // Every scenario, in declaration order.
    [[nodiscard]] static const QList<MockScenario> &all();

    // What a simulated engine holds right after it is built in this scenario, for the given
    // current day. Every call makes new recordings with new random ids; nothing else varies.
    struct State {
        EngineSettings settings;
        ModelState model;
        QList<Recording> recordings; // in the scenario's own order
        bool isOnline = true;
    };
    [[nodiscard]] State state(const LocalDay &today) const;

    friend constexpr bool operator==(MockScenario, MockScenario) = default;

private:
    Case m_case;
};

[[nodiscard]] size_t qHash(MockScenario scenario, size_t seed = 0) noexcept;

} // namespace tavrine
