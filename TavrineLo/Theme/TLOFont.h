#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The fonts as QML names them: `font: TLOFont.body(14, TLOFont.SemiBold)`, `TLOFont.title(18)`.
// Sizes are logical pixels.
class TLOFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Weight { Regular, Medium, SemiBold };
    Q_ENUM(Weight)

    using QObject::QObject;

    Q_INVOKABLE QFont body(int pixelSize, tavrine::TLOFont::Weight weight) const;
    Q_INVOKABLE QFont title(int pixelSize) const;
    // The title style: title font in capitals, tracked by 0.14 × the size.
    Q_INVOKABLE QFont titleStyle(int pixelSize) const;
};

} // namespace tavrine
