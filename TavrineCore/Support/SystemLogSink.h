#pragma once

#include <QString>

namespace tavrine {

enum class SystemLogLevel { Info, Error };

// Where a component mirrors its records in the system log (the journal in the application).
// Called from whichever thread wrote the record: an implementation must be thread-safe and must
// not write back to whatever called it.
class SystemLogSink {
public:
    virtual ~SystemLogSink() = default;
    virtual void write(SystemLogLevel level, const QString &message) = 0;
};

} // namespace tavrine
