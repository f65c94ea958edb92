/*
 * Turns the connection object's acknowledgement callback into a return value: the callback stores
 * the text, and sendCommand reads it after COMMAND_SEND returns.
 */
#include "UnitPort.h"

#include <chrono>
#include <thread>

namespace varnelta::maintenance {

TUtilUnitPort::TUtilUnitPort(IDeviceLink& link)
    : m_usb([this](const QString& a) { m_ack.set(a); }, link)
{
}

QString TUtilUnitPort::sendCommand(const QString& S)
{
    m_usb.COMMAND_SEND(S);
    return m_ack.get();
}

void TUtilUnitPort::wait(int ms)
{
    if (waitFunction)
        waitFunction(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace varnelta::maintenance
