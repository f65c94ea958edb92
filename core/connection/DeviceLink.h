// The calls the connection object makes: the device library's exports, plus the two bridge
// driver calls (queue status, bulk read) the main program makes itself with the handle the
// device library returned. An interface, so that tests can put a scripted link in its place.
#ifndef VARNELTA_DEVICE_LINK_H
#define VARNELTA_DEVICE_LINK_H

#include "ft_driver.h"

#include <cstdint>

namespace varnelta {

class IDeviceLink {
public:
    virtual ~IDeviceLink() = default;
    virtual int32_t open(FT_HANDLE* handle) = 0;
    virtual int32_t close() = 0;
    virtual int32_t sendOnly(const uint8_t* cmd, int32_t len) = 0;
    virtual int32_t sendCmd(const uint8_t* cmd, int32_t len, uint8_t* reply) = 0;
    virtual int32_t sendCmdAdv(const uint8_t* cmd, int32_t len, uint8_t* reply, bool longWait) = 0;
    virtual int32_t getData(const uint8_t* cmd, int32_t len, uint8_t* data) = 0;
    virtual FT_STATUS queueStatus(FT_HANDLE h, uint32_t* rxBytes) = 0;
    virtual FT_STATUS read(FT_HANDLE h, void* buf, uint32_t len, uint32_t* got) = 0;
};

// The real link: libZELK72P.so and, for the two direct calls, the same bridge driver the device
// library loaded (VARNELTA_FTD2XX when set, else libftd2xx.so). The direct calls are resolved
// after a successful open and released at close; unresolved, they return status 1.
IDeviceLink& deviceLibraryLink();

}  // namespace varnelta

#endif
