#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace tavrine {

// Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the application, so the usual
// termination runs (the live engine is stopped and its state saved) instead of the process
// dying on the spot. The handler only writes a byte to a pipe; the quit happens on the main
// thread's event loop. One instance at a time; the previous handlers are put back when it
// is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

private:
    void drain();

    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tavrine
