/*
 * Passes command exchanges on to the device library's exports and sends the queue query and bulk
 * read straight to the driver, through pointers looked up at run time. A successful open looks
 * them up; close drops them again. One process-wide link holds them behind a mutex, so a direct
 * call outside an open connection returns FT_INVALID_HANDLE instead of jumping through a null
 * pointer.
 */
#include "DeviceLink.h"

#include "ZELK72P.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace varnelta {

namespace {

// The two driver calls the main program makes directly. dlopen of the name the device library
// used returns the module it already loaded, so both talk to one driver instance.
class DirectDriverCalls {
public:
    void resolve()
    {
        std::lock_guard<std::mutex> lk(m_lock);
        // A second open without a close keeps the module: another dlopen would add a reference
        // that the single dlclose in release() does not give back.
        if (m_module)
            return;
        const char* name = std::getenv("VARNELTA_FTD2XX");
        // A variable that is set but empty counts as unset.
        if (name == nullptr || *name == '\0')
            name = "libftd2xx.so";
        m_module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!m_module)
            return;
        m_queueStatus = reinterpret_cast<PFN_FT_GetQueueStatus>(dlsym(m_module, "FT_GetQueueStatus"));
        m_read = reinterpret_cast<PFN_FT_Read>(dlsym(m_module, "FT_Read"));
    }

    void release()
    {
        std::lock_guard<std::mutex> lk(m_lock);
        m_queueStatus = nullptr;
        m_read = nullptr;
        if (m_module)
            dlclose(m_module);
        m_module = nullptr;
    }

    FT_STATUS queueStatus(FT_HANDLE h, uint32_t* rx)
    {
        PFN_FT_GetQueueStatus fn;
        {
            std::lock_guard<std::mutex> lk(m_lock);
            fn = m_queueStatus;
        }
        return fn ? fn(h, rx) : FT_INVALID_HANDLE;
    }

    FT_STATUS read(FT_HANDLE h, void* buf, uint32_t len, uint32_t* got)
    {
        PFN_FT_Read fn;
        {
            std::lock_guard<std::mutex> lk(m_lock);
            fn = m_read;
        }
        // Cleared before the pointer is tested, so a read without a driver also reports zero
        // bytes.
        if (got)
            *got = 0;
        return fn ? fn(h, buf, len, got) : FT_INVALID_HANDLE;
    }

private:
    std::mutex m_lock;
    void* m_module = nullptr;
    PFN_FT_GetQueueStatus m_queueStatus = nullptr;
    PFN_FT_Read m_read = nullptr;
};

class DeviceLibraryLink final : public IDeviceLink {
public:
    int32_t open(FT_HANDLE* handle) override
    {
        const int32_t st = VqzUsbOpen(handle);
        // The result of the lookup is not reported: open still returns 0 when the driver module
        // cannot be loaded, and only the direct calls then fail.
        if (st == 0)
            m_direct.resolve();
        return st;
    }
    int32_t close() override
    {
        const int32_t st = VqzUsbClose();
        // Runs whatever status the library's close gave, so the next open looks the driver up
        // afresh.
        m_direct.release();
        return st;
    }
    int32_t sendOnly(const uint8_t* cmd, int32_t len) override { return VqzUsbSendOnly(cmd, len); }
    int32_t sendCmd(const uint8_t* cmd, int32_t len, uint8_t* reply) override
    {
        return VqzUsbSendCmd(cmd, len, reply);
    }
    int32_t sendCmdAdv(const uint8_t* cmd, int32_t len, uint8_t* reply, bool longWait) override
    {
        return VqzUsbSendCmd_Adv(cmd, len, reply, longWait ? 1 : 0);
    }
    int32_t getData(const uint8_t* cmd, int32_t len, uint8_t* data) override
    {
        return VqzUsbGetData(cmd, len, data);
    }
    FT_STATUS queueStatus(FT_HANDLE h, uint32_t* rx) override { return m_direct.queueStatus(h, rx); }
    FT_STATUS read(FT_HANDLE h, void* buf, uint32_t len, uint32_t* got) override
    {
        return m_direct.read(h, buf, len, got);
    }

private:
    DirectDriverCalls m_direct;
};

}  // namespace

IDeviceLink& deviceLibraryLink()
{
    static DeviceLibraryLink link;
    return link;
}

}  // namespace varnelta
