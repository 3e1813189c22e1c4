#pragma once

#include "Context/ContextViewModel.h"
#include "Presentation/TodayPresentation.h"
#include "Screens/RecordingActionHandler.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavrine {

// What the today screen draws for the engine's latest recording (the first of its
// recordings): the recording line, the offline banner, the six steps, the message with its
// tone and at most one action. Recomputed from the engine on every change of its recordings,
// its network state or its day, through TodayPresentation; keeps no copy of engine state.
//
// Announces the message whenever it differs from the one computed before it; the first
// computation (the screen appearing) announces nothing.
class TodayViewModel : public tavrine::ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The latest recording's title, or when it was made; shown only for a recording that is
    // not ignored.
    Q_PROPERTY(bool showsRecordingLine READ showsRecordingLine NOTIFY changed)
    Q_PROPERTY(QString recordingLine READ recordingLine NOTIFY changed)
    // While offline, unless the card already says the same.
    Q_PROPERTY(bool showsOfflineBanner READ showsOfflineBanner NOTIFY changed)
    Q_PROPERTY(QString offlineText READ offlineText CONSTANT)
    // TLOStep values, for TLOStepList.
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // A TLOStatusTone value.
    Q_PROPERTY(int tone READ tone NOTIFY changed)
    Q_PROPERTY(bool hasAction READ hasAction NOTIFY changed)
    // A tavrine::TodayAction for RecordingActionHandler.press(), or invalid without an action.
    Q_PROPERTY(QVariant action READ action NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)

public:
    using ContextViewModel::ContextViewModel;

    [[nodiscard]] bool showsRecordingLine() const { return m_recordingLine.has_value(); }
    [[nodiscard]] QString recordingLine() const { return m_recordingLine.value_or(QString()); }
    [[nodiscard]] bool showsOfflineBanner() const { return m_showsOfflineBanner; }
    [[nodiscard]] QString offlineText() const;
    [[nodiscard]] QVariantList steps() const;
    [[nodiscard]] QString message() const { return m_presentation ? m_presentation->message : QString(); }
    [[nodiscard]] int tone() const;
    [[nodiscard]] bool hasAction() const { return m_presentation && m_presentation->action.has_value(); }
    [[nodiscard]] QVariant action() const;
    [[nodiscard]] QString actionTitle() const;

    // What the card shows now; absent without a context.
    [[nodiscard]] const std::optional<TodayPresentation> &presentation() const { return m_presentation; }

signals:
    void changed();

private:
    void resetForContext() override;
    void connectContext(AppContext &context) override;
    void refresh() override;

    std::optional<TodayPresentation> m_presentation;
    std::optional<QString> m_recordingLine;
    bool m_showsOfflineBanner = false;
};

} // namespace tavrine
