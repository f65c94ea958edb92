// Settings bodies (auto-scale reply, pre-trigger read-back) of any content: the parser must
// stay within its input and leave every applied field inside its range.
#include "FuzzInput.h"
#include "CommandSet.h"

#include <cstdint>
#include <cstdlib>

using namespace varnelta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    TScopeSettings s;
    s.m_iMode = (data[0] & 1) ? kModeAutoScale : kModePreTrigger;
    s.m_bSuperU = (data[0] & 2) != 0;
    s.m_icmbTrigKind = (data[0] >> 2) % 3;
    const QString body = fuzzinput::latin1Of(data, size, 1);
    const ReflectResult r = reflectAutoScale(body, s);
    if (r.fieldsApplied < 0 || r.fieldsApplied > 12)
        std::abort();
    if (s.m_iSampRate < 0 || s.m_iSampRate >= kTimeBaseCount || s.m_icmbCh1VIdx < 0 ||
        s.m_icmbCh1VIdx > 7 || s.m_icmbCh2VIdx < 0 || s.m_icmbCh2VIdx > 7 || s.m_iOfsPos[0] < 0 ||
        s.m_iOfsPos[0] > 255 || s.m_iOfsPos[1] < 0 || s.m_iOfsPos[1] > 255 || s.m_icmbTrigCH < 0 ||
        s.m_icmbTrigCH > 3 || (!s.m_bSuperU && s.m_icmbTrigCH == 3) || s.m_icmbTrigKind < 0 ||
        s.m_icmbTrigKind > 2 || s.m_icmbProbeScale1 < 0 || s.m_icmbProbeScale1 > 2)
        std::abort();
    // The whole-answer reader agrees with the field-by-field one on a read-back.
    TSettingsBody b;
    if (parseSettingsBody(body, s.m_bSuperU, &b) && s.m_iMode != kModeAutoScale &&
        (!r.complete || r.fieldsApplied != 12))
        std::abort();
    // The commands built from the result keep their fixed widths.
    if (commandMO(s).size() != 11 || commandOT(s).size() != 8 || commandPT(s).size() != 10)
        std::abort();
    return 0;
}
