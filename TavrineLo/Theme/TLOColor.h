#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The palette as QML reads it: TLOColor.accent and so on. `tokens` lists every token in
// declaration order as {name, hex, color}, for the theme gallery.
class TLOColor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor controlBorder READ controlBorder CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentDeep READ accentDeep CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    Q_PROPERTY(QVariantList tokens READ tokens CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] QColor bg() const;
    [[nodiscard]] QColor surface() const;
    [[nodiscard]] QColor border() const;
    [[nodiscard]] QColor controlBorder() const;
    [[nodiscard]] QColor text() const;
    [[nodiscard]] QColor textMuted() const;
    [[nodiscard]] QColor accent() const;
    [[nodiscard]] QColor accentDeep() const;
    [[nodiscard]] QColor danger() const;
    [[nodiscard]] QColor onAccent() const;
    [[nodiscard]] QVariantList tokens() const;
};

} // namespace tavrine
