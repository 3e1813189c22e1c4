#pragma once

#include "Context/ContextViewModel.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The speech model's row in the settings: which element shows the engine's model state (a
// badge, a progress bar or a message) with its text, tone and fraction, whether a download
// is under way (the button is then disabled and a note shown), and the button's command.
// Follows the engine's model, by whatever it was started; keeps no state of its own.
class ModelStatusRowModel : public tavrine::ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsBadge READ showsBadge NOTIFY stateChanged)
    Q_PROPERTY(bool showsBar READ showsBar NOTIFY stateChanged)
    Q_PROPERTY(bool showsMessage READ showsMessage NOTIFY stateChanged)
    // A TLOStatusTone value, for the badge or the message.
    Q_PROPERTY(int tone READ tone NOTIFY stateChanged)
    // The badge's or the message's text.
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)
    // The bar's fraction done, or undefined while the file is verified (indeterminate).
    Q_PROPERTY(QVariant barValue READ barValue NOTIFY stateChanged)
    // The bar's spoken label.
    Q_PROPERTY(QString barLabel READ barLabel NOTIFY stateChanged)
    // Downloading or verifying.
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY stateChanged)

public:
    using ContextViewModel::ContextViewModel;

    [[nodiscard]] bool showsBadge() const { return m_element == Element::badge; }
    [[nodiscard]] bool showsBar() const { return m_element == Element::bar; }
    [[nodiscard]] bool showsMessage() const { return m_element == Element::message; }
    [[nodiscard]] int tone() const { return m_tone; }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QVariant barValue() const { return m_barValue; }
    [[nodiscard]] QString barLabel() const { return m_barLabel; }
    [[nodiscard]] bool isBusy() const { return m_isBusy; }

    // "Baixar de novo o reconhecimento de voz": asks the engine for a download and does not
    // wait for it; whether one starts is the engine's decision.
    Q_INVOKABLE void download();

signals:
    void stateChanged();

private:
    enum class Element { badge, bar, message };
    void connectContext(AppContext &context) override;
    void refresh() override;

    Element m_element = Element::badge;
    int m_tone = 0;
    QString m_text;
    QVariant m_barValue;
    QString m_barLabel;
    bool m_isBusy = false;
};

} // namespace tavrine
