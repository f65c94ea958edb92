// The oscilloscope settings of the main form and what each settings selector does to them.
// Windows bind these operations to their widgets: an operation changes the fields, names the
// control that stays disabled until the next graph-timer tick (m_UseObjName) and raises the
// request flag of the command that carries the change to the unit (m_iM_ComF for MO/ML/MP,
// m_iOTComF for OT/PT). The returned SelectorEffect tells the window what to redraw.
#ifndef VARNELTA_SCOPE_SETTINGS_H
#define VARNELTA_SCOPE_SETTINGS_H

#include "ScopeTables.h"

#include <QString>

namespace varnelta {

// Trigger levels per source (CH1, CH2, EXT, EXT2), 0..255; only CH1 and CH2 carry positions.
struct TTrigLVtbl {
    int m_iLVPos[4] = {128, 128, 128, 128};     // oscilloscope / pre-trigger trigger level
    int m_iStaLVPos[4] = {128, 128, 128, 128};  // logger start-trigger level
    int m_iStoLVPos[4] = {128, 128, 128, 128};  // logger stop-trigger level
};

// What a selector did to the roll display (the trigger-time knob belongs to the window).
enum class RollChange {
    None,   // roll rule not evaluated
    Leave,  // out of roll: the trigger position was restored from m_RpBk
    Enter,  // entered roll: m_RpBk kept, trigger position at the left edge (m_iTrigT 0)
    Stay,   // already in roll: the trigger-time knob goes to the left edge again
};

struct SelectorEffect {
    RollChange roll = RollChange::None;
    bool recompute = false;     // recompute the measurement values
    int dispWave = -1;          // sensor change: 0 show CH1 only, 2 show both, -1 unchanged
    bool probesEnabled = true;  // sensor change: state of the two probe selectors
};

// Program modes of the main form (m_iMode).
enum ScopeMode { kModeScope = 2, kModeLogger = 3, kModePreTrigger = 6, kModeAutoScale = 8 };

struct TScopeSettings {
    // Time base.
    int m_iSampRate = 0;                                   // 0..22
    QString m_strcmbSamptxt = QStringLiteral("500ns/div");  // label of the time base
    uint32_t m_TIMESCALE = 5;                              // 10 divisions in microseconds
    double m_SAMPFREQ = 100.0;                             // sample rate in its label's unit

    // Ranges, probes, sensor, coupling.
    int m_icmbCh1VIdx = 0;  // 0..7, position in the channel's range list
    int m_icmbCh2VIdx = 0;
    QString m_strcmbCh1Vtxt = QStringLiteral("10mV/div");
    QString m_strcmbCh2Vtxt = QStringLiteral("10mV/div");
    int m_icmbProbeScale1 = 0;  // 0 "1:1", 1 "10:1", 2 "100:1"
    int m_icmbProbeScale2 = 0;
    int m_iSensor = 0;          // 0 probe, 1..4 accelerometers, 5..6 microphones
    bool m_bProbeEnabled = true;  // probe selectors usable (sensor 0 only)
    int m_icmbACDC1 = 0;        // coupling selector cmbACDC1: 0 DC, 1 AC
    int m_icmbACDC2 = 0;

    // Roll display.
    bool m_bRollMode = false;
    int m_iRollF = 0;  // 1: the next fetched data blocks are dropped

    // Offsets, trigger.
    int m_iOfsPos[2] = {127, 127};  // 0..255; the channel's zero lies at row 255 - position
    TTrigLVtbl m_iTrigLVtbl;
    int m_icmbTrigKind = kTrigAuto;
    int m_icmbTrigCH = kTrigCH1;          // oscilloscope trigger source 0..3
    int m_iTrigEdge[4] = {0, 0, 0, 0};    // per source: 0 rise, 1 fall, 2 both
    int m_iTrigStaEdge[4] = {0, 0, 0, 0};
    int m_iTrigStoEdge[4] = {0, 0, 0, 0};
    bool m_bSuperU = false;  // EXT2 offered

    // Display state the trigger rules need.
    int m_iDispWave = 2;  // 0 CH1, 1 CH2, 2 both
    int m_iTrigT = 250;   // column of the trigger-time knob 0..499
    int m_Rp = 262;       // first record index of the screen window = 512 - m_iTrigT
    int m_RpBk = 262;     // m_Rp kept while roll display forces the knob to the left edge
    int m_iMode = kModeScope;

    // Command requests, sent by the next graph-timer tick.
    int m_iM_ComF = 0;
    int m_iOTComF = 0;
    int m_iSimpleComF = 0;
    int m_iSimpleCom = 0;
    int m_iSimpleComNext = -1;  // a second plain command requested before the tick sent the first
    QString m_UseObjName;

    // Per-channel accessors (ch 0 = CH1, 1 = CH2).
    int rangeIndex(int ch) const { return ch == 0 ? m_icmbCh1VIdx : m_icmbCh2VIdx; }
    int probeIndex(int ch) const { return ch == 0 ? m_icmbProbeScale1 : m_icmbProbeScale2; }
    int couplingIndex(int ch) const { return ch == 0 ? m_icmbACDC1 : m_icmbACDC2; }
    const QString& rangeText(int ch) const { return ch == 0 ? m_strcmbCh1Vtxt : m_strcmbCh2Vtxt; }
    // Coupling digit of the unit: 0 both DC, 1 CH1 AC, 2 CH2 AC, 3 both AC.
    int couplingDigit() const { return (m_icmbACDC1 ? 1 : 0) + (m_icmbACDC2 ? 2 : 0); }
    // Full scale of a channel's current range label (1 when the label is unknown).
    double fullScale(int ch) const { return fullScaleOfLabel(m_iSensor, rangeText(ch)); }
    // Edge of the selected trigger source.
    int triggerEdge() const;
    // A trigger change requests OT except in roll display (AUTO at index 17 or more).
    bool triggerChangeSendsOT() const { return !rollRuleHolds(m_iSampRate, m_icmbTrigKind); }

    // Plain setters (no request flag): what loading settings or a settings reply uses.
    void setTimeBase(int index);            // index, label, m_TIMESCALE, m_SAMPFREQ
    void setRange(int ch, int index);       // SetCH1DivScale / SetCH2DivScale
    void setProbe(int ch, int probe);       // SetCH1ProbeScale / SetCH2ProbeScale (keeps position)
    void setCouplingDigit(int digit);       // 0..3 into both coupling selectors
    void applySensor();                     // SetpropSensor for the current m_iSensor
    void updateRollF();                     // m_iRollF := 1 in AUTO above index 16, else 0

    // Roll rule. newTimeBase: evaluated on the new time base (time-base handler); otherwise on
    // the current state (range and coupling handlers: already in roll -> stay).
    RollChange applyRollRule(bool newTimeBase);

    // Selectors.
    SelectorEffect selectTimeBase(int index, const QString& objName = QStringLiteral("cmbSamp"));
    SelectorEffect selectRange(int ch, int index, const QString& objName = QString());
    SelectorEffect selectCoupling(int ch, int acdc, const QString& objName = QString());
    SelectorEffect selectProbe(int ch, int probe);
    SelectorEffect selectSensor(int sensor);
    // cmbTrigCHSelect: a source on a hidden channel moves to the next shown one; EXT2 needs
    // super-user mode. Returns the source actually selected.
    int selectTriggerSource(int source, const QString& objName = QStringLiteral("cmbTrigCH"));
    // Edge buttons: the edge of the selected source.
    void selectTriggerEdge(int edge);
    // A button that needs one plain command on the next tick. A different command requested
    // while one is pending follows it on the same tick (the last such request wins), so neither
    // is lost: "Initialization" turns the calibration output off and restarts in AUTO.
    void requestSimpleCommand(int command);

    // "Initialization" menu command: the defaults, then MO and OT requested.
    void DoResetAll();
};

}  // namespace varnelta

#endif
