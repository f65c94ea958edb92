// How the maintenance procedures reach the unit: send a command with acknowledge and get its
// acknowledgement text, ask whether the link has failed, wait. The tool's window implements
// it over its connection object on the user-interface thread; tests and the command line use
// TUtilUnitPort directly.
#ifndef VARNELTA_MAINTE_UNIT_PORT_H
#define VARNELTA_MAINTE_UNIT_PORT_H

#include <QString>

#include <functional>
#include <mutex>

#include "FtdiUSB.h"

namespace varnelta::maintenance {

class IUnitPort {
public:
    virtual ~IUnitPort() = default;
    // Sends S with acknowledge; returns the acknowledgement up to its carriage return. After a
    // failed exchange the text is that of the last good one: test linkFailed() first.
    virtual QString sendCommand(const QString& S) = 0;
    // True once any command has failed; it stays true.
    virtual bool linkFailed() const = 0;
    // Waits ms milliseconds (the unit's working time).
    virtual void wait(int ms) = 0;
};

// The active window's m_strAck: written by the connection object, read by the window and the
// worker; guarded, since both threads may reach it.
class TAckText {
public:
    void set(const QString& s)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text = s;
    }
    QString get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    QString m_text;
};

// The tool's connection object as a port: COMMAND_SEND, whose acknowledgement lands in m_strAck,
// and its error flag m_bUSBErr. Waits sleep the calling thread unless a wait function is given.
class TUtilUnitPort : public IUnitPort {
public:
    explicit TUtilUnitPort(IDeviceLink& link = deviceLibraryLink());

    int open() { return m_usb.Open_USB_Device(); }
    void close() { m_usb.Close_USB_Device(); }

    QString sendCommand(const QString& S) override;
    bool linkFailed() const override { return m_usb.m_bUSBErr.load(); }
    void wait(int ms) override;

    util::TFtdiUSB& usb() { return m_usb; }
    TAckText& m_strAck() { return m_ack; }

    std::function<void(int ms)> waitFunction;

private:
    TAckText m_ack;
    util::TFtdiUSB m_usb;
};

}  // namespace varnelta::maintenance

#endif
