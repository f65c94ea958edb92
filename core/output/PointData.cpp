/*
 * Builds the header record from the scope settings and passes it with both sample spans to the
 * shared export steps, as a callback that formats the bytes only after the waveform check.
 */
#include "PointData.h"

#include "OutputFile.h"
#include "ScopeSettings.h"
#include "ScreenGeometry.h"
#include "locale/MsgIds.h"

namespace varnelta {

namespace {
constexpr int kRepMsgLocked = MsgIds::PointDataFileHeld.number();
}

TPreTPARAM pointDataParam(const TScopeSettings& s)
{
    // Fields not assigned below keep the values pointDataRecord() gives them.
    TPreTPARAM p = pointDataRecord();
    p.SampleTime = s.m_iSampRate;
    p.VRangeIdx = {s.m_icmbCh1VIdx, s.m_icmbCh2VIdx};
    // The header stores the knob tops in form coordinates; the record keeps them minus 12.
    p.Offset = {topOfOfsPos(s.m_iOfsPos[0]) - kPtOffsetBias,
                topOfOfsPos(s.m_iOfsPos[1]) - kPtOffsetBias};
    p.TrigCh = s.m_icmbTrigCH;
    p.TrigEdge = s.triggerEdge();
    p.Ch1Coupling = s.m_icmbACDC1;
    p.Ch2Coupling = s.m_icmbACDC2;
    p.ProbeIdx = {s.m_icmbProbeScale1, s.m_icmbProbeScale2};
    return p;
}

TOutputResult SavePointData(const QString& path, const TPreTPARAM& param,
                            std::span<const uint16_t> raw1, std::span<const uint16_t> raw2,
                            bool waveReceived)
{
    // The callback captures by reference, which holds because writeExport calls it before
    // returning, while param and the spans still exist.
    return output_detail::writeExport(path, waveReceived, kRepMsgLocked,
                                      [&](QByteArray* bytes, QString* error) {
                                          // A failed format ends as Refused with this error text,
                                          // before the target is looked at.
                                          const OsWriteResult f =
                                              formatOsFile(param, raw1, raw2, bytes);
                                          *error = f.error;
                                          return f.ok;
                                      });
}

} // namespace varnelta
