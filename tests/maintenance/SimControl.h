// The control calls of the simulated unit the device library loaded (dlopen of the same
// driver), for the maintenance tests.
#pragma once

#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "sim_control.h"

namespace varnelta::maintenance::testing {

// Looks up the simulator's control functions by name in the driver library and gives them to tests
// as function pointers. get() loads the library on its first call and returns the same object
// afterwards, so the tests of a process share one set of pointers. A failed load or a missing
// symbol leaves the pointer null, and takeLog() calls commandLog without a check.
struct Sim {
    decltype(&SimReset) reset = nullptr;
    decltype(&SimCommandLog) commandLog = nullptr;
    decltype(&SimAdvanceTime) advance = nullptr;
    decltype(&SimFaultUnplugAfter) unplugAfter = nullptr;
    decltype(&SimFaultGarbledReplies) garbledReplies = nullptr;
    decltype(&SimFaultLongReplies) longReplies = nullptr;
    decltype(&SimFaultShortReplies) shortReplies = nullptr;

    static Sim& get()
    {
        static Sim s = [] {
            Sim x;
            // The handle is not closed, so the pointers stay valid until the process ends.
            void* h = dlopen(std::getenv("VARNELTA_FTD2XX"), RTLD_NOW | RTLD_LOCAL);
            if (h) {
                x.reset = reinterpret_cast<decltype(&SimReset)>(dlsym(h, "SimReset"));
                x.commandLog = reinterpret_cast<decltype(&SimCommandLog)>(dlsym(h, "SimCommandLog"));
                x.advance = reinterpret_cast<decltype(&SimAdvanceTime)>(dlsym(h, "SimAdvanceTime"));
                x.unplugAfter = reinterpret_cast<decltype(&SimFaultUnplugAfter)>(dlsym(h, "SimFaultUnplugAfter"));
                x.garbledReplies =
                    reinterpret_cast<decltype(&SimFaultGarbledReplies)>(dlsym(h, "SimFaultGarbledReplies"));
                x.longReplies = reinterpret_cast<decltype(&SimFaultLongReplies)>(dlsym(h, "SimFaultLongReplies"));
                x.shortReplies = reinterpret_cast<decltype(&SimFaultShortReplies)>(dlsym(h, "SimFaultShortReplies"));
            }
            return x;
        }();
        return s;
    }

    // Command lines received since the last call (the log is emptied).
    QStringList takeLog()
    {
        // The first call passes no buffer and gets the length; the second fills the text, and its
        // result cuts off the spare char.
        std::string text(commandLog(nullptr, 0, 0) + 1, '\0');
        text.resize(commandLog(text.data(), text.size(), 1));
        return QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

}  // namespace varnelta::maintenance::testing
