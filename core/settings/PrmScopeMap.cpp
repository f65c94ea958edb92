/*
 * Copies the oscilloscope settings between the file record and the live model, field by field in
 * both directions. Applying a record also runs the model's own updates through setTimeBase,
 * applySensor and updateRollF, while storing is plain copying that leaves the record's other
 * fields as they were. The two directions are not mirror images: one stored trigger level is
 * applied to two channels.
 */
#include "PrmScopeMap.h"

#include <algorithm>

namespace varnelta {

void applyPrmToScope(const TPrmRecord& rec, TScopeSettings& scope)
{
    scope.setTimeBase(std::min(rec.cmbSamp, 22));
    scope.m_icmbProbeScale1 = rec.cmbProbeScale1;
    scope.m_icmbProbeScale2 = rec.cmbProbeScale2;
    scope.m_icmbCh1VIdx = rec.cmbCh1V;
    scope.m_icmbCh2VIdx = rec.cmbCh2V;
    scope.m_iSensor = rec.m_iSensor;
    // Has to follow the copying of the probes: a sensor other than the probe sets both to 1:1, and
    // a later copy would undo that.
    scope.applySensor();  // rebuilds both range lists and labels, keeps the positions
    scope.m_icmbACDC1 = rec.cmbACDC1;
    scope.m_icmbACDC2 = rec.cmbACDC2;
    scope.m_icmbTrigKind = rec.cmbTrigKind;
    scope.m_icmbTrigCH = rec.cmbTrigCH;
    for (int i = 0; i < 4; ++i) {
        scope.m_iTrigEdge[i] = rec.m_iTrigEdge[i];
        scope.m_iTrigStaEdge[i] = rec.m_iTrigStaEdge[i];
        scope.m_iTrigStoEdge[i] = rec.m_iTrigStoEdge[i];
    }
    scope.m_iOfsPos[0] = rec.m_iOfsPos[0];
    scope.m_iOfsPos[1] = rec.m_iOfsPos[1];
    // The record holds a single level, so CH1 and CH2 both receive it and no other entry is
    // touched.
    scope.m_iTrigLVtbl.m_iLVPos[0] = rec.m_iLVPos;
    scope.m_iTrigLVtbl.m_iLVPos[1] = rec.m_iLVPos;
    scope.m_iDispWave = rec.m_iDispWave;
    scope.updateRollF();
}

void storeScopeToPrm(const TScopeSettings& scope, TPrmRecord& rec)
{
    rec.cmbSamp = scope.m_iSampRate;
    rec.cmbCh1V = scope.m_icmbCh1VIdx;
    rec.cmbCh2V = scope.m_icmbCh2VIdx;
    rec.cmbProbeScale1 = scope.m_icmbProbeScale1;
    rec.cmbProbeScale2 = scope.m_icmbProbeScale2;
    rec.m_iSensor = scope.m_iSensor;
    rec.cmbACDC1 = scope.m_icmbACDC1;
    rec.cmbACDC2 = scope.m_icmbACDC2;
    rec.cmbTrigKind = scope.m_icmbTrigKind;
    rec.cmbTrigCH = scope.m_icmbTrigCH;
    for (int i = 0; i < 4; ++i) {
        rec.m_iTrigEdge[i] = scope.m_iTrigEdge[i];
        rec.m_iTrigStaEdge[i] = scope.m_iTrigStaEdge[i];
        rec.m_iTrigStoEdge[i] = scope.m_iTrigStoEdge[i];
    }
    rec.m_iOfsPos[0] = scope.m_iOfsPos[0];
    rec.m_iOfsPos[1] = scope.m_iOfsPos[1];
    // Confines the index to 0..3, so a channel of -1 reads entry 0; cmbTrigCH itself was stored
    // above without this clamp.
    const int src = std::clamp(scope.m_icmbTrigCH, 0, 3);
    rec.m_iLVPos = scope.m_iTrigLVtbl.m_iLVPos[src];
    rec.m_iTrigT = scope.m_iTrigT;
    rec.m_iDispWave = scope.m_iDispWave;
}

} // namespace varnelta
