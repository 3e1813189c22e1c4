#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The system's own fonts for QML, where a text must not be drawn in the brand fonts (a
// licence in fixed pitch): TLOSystemFont.fixed(12).
class TLOSystemFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The system's fixed-pitch font at `pixelSize` pixels.
    Q_INVOKABLE [[nodiscard]] QFont fixed(int pixelSize) const;
};

} // namespace tavrine
