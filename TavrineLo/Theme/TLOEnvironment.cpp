/*
 * Setters for the host-provided flags. Each one emits its change signal only when the stored value
 * actually changes.
 */
#include "TLOEnvironment.h"

namespace tavrine {

void TLOEnvironment::setStaticSnapshot(bool value)
{
    if (m_staticSnapshot == value)
        return;
    m_staticSnapshot = value;
    emit staticSnapshotChanged();
}

void TLOEnvironment::setReduceMotion(bool value)
{
    if (m_reduceMotion == value)
        return;
    m_reduceMotion = value;
    emit reduceMotionChanged();
}

} // namespace tavrine
