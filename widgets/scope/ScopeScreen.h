// The waveform screen of the main window: the screen image `ImgGraph` and the draggable knob
// images around it (`imgOfsCH1`, `imgOfsCH2`, `imgTrigLV`, `imgTrigStaLV`, `imgTrigStoLV`,
// `imgTrigT`, `imgX1`, `imgX2`, `imgY1`, `imgY2`).
//
// The screen widget is the image itself; the knobs are children of the same form, at form
// coordinates, so that the knob positions the settings file stores are the widgets' positions.
// Knob arithmetic and the knob memory live in TScopeKnobs (GUI-free); this file binds them to
// widgets and paints with TScreenRenderer.
//
// Operations that change the settings set the request flags in TScopeSettings themselves
// (m_iM_ComF, m_iOTComF, m_UseObjName), as the selector operations of the settings model do; the
// signals tell the main window what else to refresh (value labels, FFT viewer, ...).
#ifndef VARNELTA_SCOPE_SCREEN_H
#define VARNELTA_SCOPE_SCREEN_H

#include "KnobImage.h"
#include "ScopeKnobs.h"
#include "ScreenRenderer.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

namespace varnelta {

// What GRAPHDISP needs besides the raw samples.
struct TGraphDispInput {
    // The traces may be drawn: gDataStat is not 0, no single capture was interrupted, SINGLE was
    // not chosen without a capture, the pre-trigger settings are not being shown, online.
    bool bTraces = true;
    // Filtered counts (FilDATA1, FilDATA2, 1,024 each) when the filtered signal is available,
    // else nullptr; iWaveView: 0 raw, 1 filtered, 2 both.
    const int32_t* filtered[2] = {nullptr, nullptr};
    int iWaveView = kViewRaw;
};

class TScopeScreen : public QWidget {
    Q_OBJECT
public:
    // The screen image at `graphPos` of `form` (objectName "ImgGraph"), the knob images as
    // children of `form`. `settings` must outlive the screen.
    TScopeScreen(TScopeSettings& settings, QWidget* form, QPoint graphPos = {kGraphLeft, kGraphTop});

    TScopeKnobs& knobs() { return m_knobs; }
    const TScopeKnobs& knobs() const { return m_knobs; }
    TScopeSettings& settings() { return m_knobs.settings(); }
    TKnobImage* knob(int knobId) const { return m_knobImg[static_cast<size_t>(knobId)]; }
    TScreenRenderer& renderer() { return m_renderer; }

    // Move the knob images to the positions kept in knobs() (after changing them directly, for
    // example when a settings file or a settings reply was applied).
    void syncKnobs();

    // Drawing --------------------------------------------------------------------------------------
    // GRAPHDISP: remember whether a displayed channel changed (m_bWaveDiff), copy the raw samples
    // into lDATA1/lDATA2, draw grid, cursor lines, level lines and - when in.bTraces - the traces,
    // and repaint (unless `repaint` is false: the caller schedules the widget's update). Returns
    // true when the raw traces were drawn: extremes() then holds the raw extremes and sums over
    // the 500 shown samples of the displayed channels.
    bool GRAPHDISP(const uint16_t* gRawCH1, const uint16_t* gRawCH2, const TGraphDispInput& in = {},
                   bool repaint = true);
    // The empty screen: grid, cursor lines and level lines, no trace.
    void DrawEmptyScreen();
    // The live chart of a logger run (see TScreenRenderer::drawLiveChart).
    void drawLiveChart(const TLiveChart::Envelope& env, const QString& notice);
    bool waveDiff() const { return m_bWaveDiff; }
    const int32_t* lDATA1() const { return m_lDATA[0].data(); }
    const int32_t* lDATA2() const { return m_lDATA[1].data(); }
    const TScreenExtremes& extremes() const { return m_ext; }
    const QImage& image() const { return m_renderer.image(); }
    // Grid background picture (kept from start-up).
    void setGridPicture(const QImage& grid) { m_renderer.setGrid(grid); }

    // Display state -----------------------------------------------------------------------------
    // propDispWave, knob part: 0 / 1 / 2 show the offset knobs of the displayed channels (and
    // apply TScopeKnobs::applyDispWave); 3 locks the display: offset knobs disabled, the choice
    // unchanged.
    TKnobEffect setDispWave(int n);
    // propLCursor: X knobs visible for X ONLY and BOTH, Y knobs for Y ONLY and BOTH.
    void setCursorPattern(int pattern);
    // cmbCurDispPat: as above, the pattern also kept in m_iLCursorInfo.
    void selectCursorPattern(int pattern);
    // cmbCurDispCH: cursor knobs to the channel's remembered positions.
    void setCursorChannel(int ch);
    // After a trigger-source change: the trigger-level knob goes to the remembered position of a
    // CH1/CH2 source (and is shown), it is hidden for EXT and EXT2.
    void triggerSourceChanged();
    // Offset reset of a channel: knob to reference row 128, offset 127, levels follow, MO (and
    // OT for the source channel) requested, empty screen drawn.
    TKnobEffect resetOffset(int ch);
    // Offset of a channel from the settings (settings reply): knob and levels follow, nothing is
    // requested (see TScopeKnobs::applyOffsetPos).
    TKnobEffect applyOffsetPos(int ch, int pos, bool request = false);
    // Trigger level of a channel from a settings reply (see TScopeKnobs::applyLevel).
    void applyLevel(int ch, int value);
    // Start-up / Initialization placement of every knob.
    void placeInitialKnobs();
    // Trigger-time knob placed from m_iTrigT (after the roll rule moved it).
    void syncTrigTKnob();

    // The offset knobs only start a drag while this returns true (running, no single capture
    // armed). Without a gate they always may.
    void setOffsetDragGate(std::function<bool()> gate) { m_ofsGate = std::move(gate); }

    // Called by the knob images (a drag starts, moves, ends).
    bool canStartDrag(int knobId) const;
    void dragKnob(int knobId, int pos);
    void releaseKnob(int knobId);

signals:
    // A knob is being dragged: its value at the present position.
    void knobDragging(int knobId, int value);
    // An offset was released or reset: m_iOfsPos set, MO requested (OT for the source channel).
    void offsetMoved(int ch);
    // The trigger-level knob was released for the source channel `ch` (OT requested unless roll).
    void trigLevelMoved(int ch);
    // A logger start (kind 1) or stop (kind 2) level knob was released for channel `ch`.
    void logLevelMoved(int kind, int ch);
    // The trigger-time knob moves (m_iTrigT, m_Rp, m_RpBk follow) and was released.
    void trigTimeMoving(int trigT);
    void trigTimeMoved(int trigT);
    // A cursor knob was released: m_tblCurPos recomputed.
    void cursorMoved();
    // The value labels want recomputing (CALCULATION).
    void recomputeRequested();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TScreenLines currentLines();
    void emitEffect(const TKnobEffect& fx);

    TScopeKnobs m_knobs;
    TScreenRenderer m_renderer;
    std::array<TKnobImage*, kKnobCount> m_knobImg{};
    std::array<std::array<int32_t, kSamplesPerBlock>, 2> m_lDATA{};
    TScreenExtremes m_ext;
    bool m_bWaveDiff = false;
    std::function<bool()> m_ofsGate;
};

}  // namespace varnelta

#endif
