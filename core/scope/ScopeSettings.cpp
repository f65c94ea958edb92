/*
 * Applies setting changes and keeps the fields derived from them, such as labels, screen span and
 * displayed sample rate, in step with the stored indices. The plain setters clamp an index, store
 * it and look the rest up in the scope tables. The selector operations build on them, apply the
 * roll rule where the time base, range or coupling changes, and raise request flags for a later
 * tick. The new value has to be stored before the roll rule runs, because the rule reads the
 * stored fields.
 */
#include "ScopeSettings.h"

#include <algorithm>

namespace varnelta {

namespace {
QString defaultButtonName(const char* ch1, const char* ch2, int ch)
{
    return QLatin1String(ch == 0 ? ch1 : ch2);
}
}  // namespace

int TScopeSettings::triggerEdge() const
{
    return m_iTrigEdge[std::clamp(m_icmbTrigCH, 0, 3)];
}

void TScopeSettings::setTimeBase(int index)
{
    m_iSampRate = std::clamp(index, 0, kTimeBaseCount - 1);
    const TimeBaseEntry& tb = timeBase(m_iSampRate);
    m_strcmbSamptxt = QLatin1String(tb.label);
    m_TIMESCALE = timeScaleOfLabel(m_strcmbSamptxt);
    m_SAMPFREQ = sampFreqInLabelUnit(tb.sampleRate);
}

void TScopeSettings::setRange(int ch, int index)
{
    index = std::clamp(index, 0, kRangeListSize - 1);
    // The label depends on sensor and probe as well as position, so both must be current before
    // this call. With sensor 0, probe 1 and position 2 it is "500mV/div".
    const QString label = rangeLabel(m_iSensor, probeIndex(ch), index);
    if (ch == 0) {
        m_icmbCh1VIdx = index;
        m_strcmbCh1Vtxt = label;
    } else {
        m_icmbCh2VIdx = index;
        m_strcmbCh2Vtxt = label;
    }
}

void TScopeSettings::setProbe(int ch, int probe)
{
    probe = std::clamp(probe, 0, kProbeCount - 1);
    (ch == 0 ? m_icmbProbeScale1 : m_icmbProbeScale2) = probe;
    // Storing the same position again refreshes the label under the new ratio: position 2 goes
    // from "50mV/div" at 1:1 to "500mV/div" at 10:1.
    setRange(ch, rangeIndex(ch));
}

void TScopeSettings::setCouplingDigit(int digit)
{
    m_icmbACDC1 = (digit & 1) ? 1 : 0;
    m_icmbACDC2 = (digit & 2) ? 1 : 0;
}

void TScopeSettings::applySensor()
{
    // An attached sensor forces both ratios to 1:1. Returning to sensor 0 only enables the
    // selectors again; the earlier ratios are not brought back.
    if (m_iSensor != 0) {
        m_icmbProbeScale1 = 0;
        m_icmbProbeScale2 = 0;
        m_bProbeEnabled = false;
    } else {
        m_bProbeEnabled = true;
    }
    // Both lists are rebuilt for the sensor (accelerometer list, or the voltage table by the
    // probe ratios), keeping each channel's position.
    setRange(0, m_icmbCh1VIdx);
    setRange(1, m_icmbCh2VIdx);
}

void TScopeSettings::updateRollF()
{
    m_iRollF = rollRuleHolds(m_iSampRate, m_icmbTrigKind) ? 1 : 0;
}

RollChange TScopeSettings::applyRollRule(bool newTimeBase)
{
    const bool rule = rollRuleHolds(m_iSampRate, m_icmbTrigKind);
    // Already in roll: stay (on the current state even when the rule no longer holds).
    if (m_bRollMode && (rule || !newTimeBase)) {
        m_iTrigT = 0;
        m_Rp = 512;
        return RollChange::Stay;
    }
    if (rule) {
        // The position must be saved before it is overwritten below. Stay skips this step, so a
        // repeated call cannot replace the saved value with 512.
        m_RpBk = m_Rp;
        m_bRollMode = true;
        m_iTrigT = 0;
        m_Rp = 512;
        return RollChange::Enter;
    }
    // Out of roll: the trigger position kept on entry comes back (outside roll the two are
    // the same already).
    if (m_bRollMode) {
        m_bRollMode = false;
        m_Rp = m_RpBk;
        // The knob column is derived from the restored position: 262 gives 512 - 262 = 250.
        m_iTrigT = std::clamp(512 - m_Rp, 0, 499);
    }
    // Also returned when roll was not active, so Leave alone does not prove that a transition took
    // place.
    return RollChange::Leave;
}

SelectorEffect TScopeSettings::selectTimeBase(int index, const QString& objName)
{
    SelectorEffect fx;
    m_UseObjName = objName;
    setTimeBase(index);
    fx.roll = applyRollRule(true);
    fx.recompute = true;
    m_iM_ComF = 1;
    if (m_icmbTrigKind == kTrigAuto && m_iSampRate >= kRollFirstTimeBase)
        m_iRollF = 1;
    else
        m_iOTComF = 1;
    return fx;
}

SelectorEffect TScopeSettings::selectRange(int ch, int index, const QString& objName)
{
    SelectorEffect fx;
    setRange(ch, index);
    m_UseObjName = objName.isEmpty() ? defaultButtonName("cmbCh1V", "cmbCh2V", ch) : objName;
    m_iM_ComF = 1;
    fx.roll = applyRollRule(false);
    fx.recompute = true;
    return fx;
}

SelectorEffect TScopeSettings::selectCoupling(int ch, int acdc, const QString& objName)
{
    SelectorEffect fx;
    (ch == 0 ? m_icmbACDC1 : m_icmbACDC2) = acdc ? 1 : 0;
    m_UseObjName = objName.isEmpty() ? defaultButtonName("cmbACDC1", "cmbACDC2", ch) : objName;
    m_iM_ComF = 1;
    fx.roll = applyRollRule(false);
    return fx;
}

SelectorEffect TScopeSettings::selectProbe(int ch, int probe)
{
    SelectorEffect fx;
    setProbe(ch, probe);
    fx.recompute = true;
    fx.probesEnabled = m_bProbeEnabled;
    return fx;
}

SelectorEffect TScopeSettings::selectSensor(int sensor)
{
    SelectorEffect fx;
    m_iSensor = std::clamp(sensor, 0, kSensorCount - 1);
    applySensor();
    fx.probesEnabled = m_bProbeEnabled;
    if (isMicrophone(m_iSensor))
        fx.dispWave = 0;
    else if (isAccelerometer(m_iSensor))
        fx.dispWave = 2;
    fx.recompute = true;
    return fx;
}

int TScopeSettings::selectTriggerSource(int source, const QString& objName)
{
    // Neither the source nor the edge enters the roll rule, so this answer still holds after the
    // source is stored.
    const bool sendsOT = triggerChangeSendsOT();
    if (sendsOT)
        m_UseObjName = objName;
    // The order of the checks matters. With only CH1 shown, CH2 becomes EXT; with only CH2 shown,
    // CH1 becomes CH2. EXT2 is tested last and falls back to EXT.
    int s = std::clamp(source, 0, 3);
    if (s == kTrigCH2 && m_iDispWave == 0)
        s = kTrigEXT;
    else if (s == kTrigCH1 && m_iDispWave == 1)
        s = kTrigCH2;
    if (s == kTrigEXT2 && !m_bSuperU)
        s = kTrigEXT;
    m_icmbTrigCH = s;
    if (sendsOT)
        m_iOTComF = 1;
    return s;
}

void TScopeSettings::selectTriggerEdge(int edge)
{
    if (triggerChangeSendsOT())
        m_iOTComF = 1;
    m_iTrigEdge[std::clamp(m_icmbTrigCH, 0, 3)] = std::clamp(edge, 0, 2);
}

void TScopeSettings::requestSimpleCommand(int command)
{
    // One command is pending and one can follow it. Requests 5, 7, 9 before a tick leave 5 pending
    // and 9 next.
    if (!m_iSimpleComF) {
        m_iSimpleCom = command;
        m_iSimpleComF = 1;
        m_iSimpleComNext = -1;
    } else if (command != m_iSimpleCom) {
        m_iSimpleComNext = command;
    }
}

void TScopeSettings::DoResetAll()
{
    // Sensor and ratios are reset before the ranges, since setRange builds its labels from them;
    // position 7 then reads "2V/div".
    m_iSensor = 0;
    m_icmbProbeScale1 = 0;
    m_icmbProbeScale2 = 0;
    m_bProbeEnabled = true;
    setTimeBase(0);
    m_icmbACDC1 = 0;
    m_icmbACDC2 = 0;
    setRange(0, 7);
    setRange(1, 7);
    m_icmbTrigCH = kTrigCH1;
    m_icmbTrigKind = kTrigAuto;
    m_iTrigEdge[kTrigCH1] = kEdgeRise;
    m_iTrigEdge[kTrigCH2] = kEdgeRise;
    for (int& lv : m_iTrigLVtbl.m_iLVPos)
        lv = 128;
    m_iOfsPos[0] = 127;
    m_iOfsPos[1] = 127;
    m_iDispWave = 2;
    m_iTrigT = 250;
    m_Rp = 262;
    m_RpBk = 262;
    m_bRollMode = false;
    m_iRollF = 0;
    m_iM_ComF = 1;
    m_iOTComF = 1;
}

}  // namespace varnelta
