// Turns SIGTERM and SIGINT into a close of a program's main window, exactly as its close button does.
// The signal handler only writes one byte into a pipe; a socket notifier on the main thread
// reads it and closes the window, so no work happens inside the handler.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

namespace varnelta {

class SignalCloser : public QObject {
    Q_OBJECT
public:
    // Installs the handlers for SIGTERM and SIGINT; `window` is closed when one arrives.
    explicit SignalCloser(QWidget* window, QObject* parent = nullptr);
    ~SignalCloser() override;
    bool installed() const { return m_notifier != nullptr; }

private:
    void onSignal();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace varnelta
