// SIGINT and SIGTERM as a stop request on the main thread: the handler only writes one byte into
// a pipe; a socket notifier on the main thread reads it and calls the callback there.
#ifndef VARNELTA_CLI_STOP_SIGNALS_H
#define VARNELTA_CLI_STOP_SIGNALS_H

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace varnelta::cli {

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(std::function<void()> onStop, QObject* parent = nullptr);
    ~StopSignals() override;
    bool installed() const { return m_notifier != nullptr; }

private:
    std::function<void()> m_onStop;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace varnelta::cli

#endif
