#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// Values that whatever hosts the views hands down to all of them (one set per QML engine).
// Nothing in the views writes them.
class TLOEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The views are rendered as a still picture: live drop targets and file pickers are left out.
    Q_PROPERTY(bool staticSnapshot READ staticSnapshot WRITE setStaticSnapshot NOTIFY staticSnapshotChanged)
    // The user asked for less motion: animations that move things sideways are replaced.
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool staticSnapshot() const { return m_staticSnapshot; }
    void setStaticSnapshot(bool value);
    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool value);

signals:
    void staticSnapshotChanged();
    void reduceMotionChanged();

private:
    bool m_staticSnapshot = false;
    bool m_reduceMotion = false;
};

} // namespace tavrine
