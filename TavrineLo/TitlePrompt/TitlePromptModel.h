#pragma once

#include "Model/LocalDay.h"
#include "Model/Recording.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavrine {

class TavrineEngine;
class TitleNotifying;

// The title form's state for one recording: the title typed, the day chosen and the last
// refusal, with the form's two commands. The constant fields are fixed when the model is
// made, even if the day or the recording's state change while the form is open: the engine
// decides again when the user confirms. Observable fields notify only when they change.
// Main thread only.
class TitlePromptModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The title-prompt window makes one model per recording shown.")
    Q_PROPERTY(QString recordingID READ recordingIDText CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(bool isCorrection READ isCorrection CONSTANT)
    // The form's texts for the mode: the heading, the line under it and the confirm button.
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    // The day picker's entries, in the order of allowedDays: { text: label(for:), value: "YYYY-MM-DD" }.
    Q_PROPERTY(QVariantList dayEntries READ dayEntries CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // The chosen day as its index in allowedDays.
    Q_PROPERTY(int dayIndex READ dayIndex WRITE setDayIndex NOTIFY dayChanged)
    // The last refusal's message; "" when there is none.
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)

public:
    // `today`: the engine's current day.
    TitlePromptModel(const Recording &recording, const LocalDay &today, QObject *parent = nullptr);

    [[nodiscard]] const QUuid &recordingID() const { return m_recordingID; }
    // When the recording was made and, when known, how long it is: "Gravação de hoje, às
    // 09:00 · 31 min".
    [[nodiscard]] const QString &description() const { return m_description; }
    [[nodiscard]] const LocalDay &today() const { return m_today; }
    // Today first, then each of the seven days before it.
    [[nodiscard]] const QList<LocalDay> &allowedDays() const { return m_allowedDays; }
    // The form corrects a title the server refused.
    [[nodiscard]] bool isCorrection() const { return m_isCorrection; }

    [[nodiscard]] const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] const LocalDay &day() const { return m_day; }
    void setDay(const LocalDay &day);
    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    // Gives the title and day as they stand (a correction through editTitle, otherwise through
    // submitTitle). Accepted: the refusal goes, the recording's notification is removed, true.
    // Refused: the engine's message is kept for the form, nothing else changes, false.
    bool confirm(TavrineEngine &engine, TitleNotifying &notifier);
    // The recording is not a talk: ignored for good, and its notification removed. The typed
    // title, the day and any refusal stay as they are.
    void notTavrine(TavrineEngine &engine, TitleNotifying &notifier);

    // How the day picker names `day`: "Hoje", "Ontem" or a short date, as of the model's today.
    [[nodiscard]] QString label(const LocalDay &day) const;

    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString explanation() const;
    [[nodiscard]] QString confirmLabel() const;
    [[nodiscard]] QVariantList dayEntries() const;
    [[nodiscard]] int dayIndex() const;
    // An index outside allowedDays is ignored.
    void setDayIndex(int index);

signals:
    void titleChanged();
    void dayChanged();
    void errorMessageChanged();

private:
    [[nodiscard]] QString recordingIDText() const;
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    [[nodiscard]] bool hasError() const { return m_errorMessage.has_value(); }
    void setErrorMessage(const std::optional<QString> &message);

    std::optional<QString> m_errorMessage;
    QUuid m_recordingID;
    QString m_description;
    LocalDay m_today;
    QList<LocalDay> m_allowedDays;
    bool m_isCorrection = false;
    QString m_title;
    LocalDay m_day;
};

} // namespace tavrine
