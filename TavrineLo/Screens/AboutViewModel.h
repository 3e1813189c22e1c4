#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The about section: the version line and one row per open-source component, and the text
// its licence sheet shows. The texts are read again each time a sheet asks; nothing is kept.
class AboutViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "Versão 1.0.0 (7)".
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    // One map per component, in order: name, rowText ("FFmpeg — GPL 2 ou posterior"),
    // hasLicense (the row has a "Ver licença" button) and buttonLabel (its spoken label).
    Q_PROPERTY(QVariantList licenses READ licenses CONSTANT)

public:
    explicit AboutViewModel(QObject *parent = nullptr);

    [[nodiscard]] QString versionText() const;
    [[nodiscard]] QVariantList licenses() const { return m_licenses; }

    // What the sheet of the component named `name` shows; "" for an unknown name or an
    // unreadable licence.
    Q_INVOKABLE [[nodiscard]] QString licenseText(const QString &name) const;

private:
    QVariantList m_licenses;
};

} // namespace tavrine
