/*
 * Joins the knob widgets, the knob model m_knobs and the renderer into one waveform screen. A
 * knob's drag signals go to the model first, and the widget is then moved to the position the
 * model answers. Changes made from outside take the same path: the model is changed, syncKnobs()
 * moves the widgets, and signals tell listeners what to refresh. Drawing goes into the renderer's
 * image with lines gathered afresh by currentLines(), and paintEvent() merely copies that image to
 * the widget.
 */
#include "ScopeScreen.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cstring>

namespace varnelta {

namespace {

QColor knobColour(int knob)
{
    switch (knob) {
    case kKnobOfsCH1:
        return screen_colour::kCH1;
    case kKnobOfsCH2:
        return screen_colour::kCH2;
    case kKnobTrigLV:
    case kKnobTrigT:
        return screen_colour::kTrigLevel;
    case kKnobTrigStaLV:
        return screen_colour::kLogStartLevel;
    case kKnobTrigStoLV:
        return screen_colour::kLogStopLevel;
    default:
        return screen_colour::kCursor;
    }
}

// Short caption painted on the knob.
const char* knobCaption(int knob)
{
    switch (knob) {
    case kKnobOfsCH1:
        return "1";
    case kKnobOfsCH2:
        return "2";
    case kKnobTrigLV:
    case kKnobTrigT:
        return "T";
    case kKnobTrigStaLV:
        return "S";
    case kKnobTrigStoLV:
        return "E";
    case kKnobX1:
    case kKnobY1:
        return "1";
    // Left for X2 and Y2, the second cursor of each pair.
    default:
        return "2";
    }
}

// Direction the knob points to: towards the screen.
TKnobFacing knobPoints(int knob)
{
    switch (knob) {
    case kKnobOfsCH1:
    case kKnobOfsCH2:
        return TKnobFacing::Right;
    case kKnobTrigT:
        return TKnobFacing::Down;
    case kKnobX1:
    case kKnobX2:
        return TKnobFacing::Up;
    default:
        return TKnobFacing::Left;
    }
}

TKnobLook knobLook(int knob)
{
    TKnobLook l;
    l.vertical = knobMovesVertically(knob);
    l.points = knobPoints(knob);
    l.tab = true;
    l.caption = QString::fromLatin1(knobCaption(knob));
    l.dimWhenDisabled = true;
    // With the grip kept, the position reported is the knob's new top or left edge, so the knob
    // does not jump to the pointer when a drag starts.
    l.keepGrip = true;
    l.passRefusedPress = true;
    return l;
}

}  // namespace

// Screen ------------------------------------------------------------------------------------------

TScopeScreen::TScopeScreen(TScopeSettings& settings, QWidget* form, QPoint graphPos)
    : QWidget(form), m_knobs(settings, GraphOrigin{graphPos.x(), graphPos.y()})
{
    setObjectName(QStringLiteral("ImgGraph"));
    setGeometry(graphPos.x(), graphPos.y(), kGraphWidth, kGraphHeight);
    setFixedSize(kGraphWidth, kGraphHeight);
    // Qt no longer clears the background before painting, so paintEvent() has to cover the widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int k = 0; k < kKnobCount; ++k)
    {
        auto* knob = new TKnobImage(kKnobNames[k], knobLook(k), knobColour(k), form);
        knob->setPressGate([this, k] { return canStartDrag(k); });
        connect(knob, &TKnobImage::dragged, this, [this, k](int pos) { dragKnob(k, pos); });
        // The release position is applied as a last drag step, so releaseKnob() works from the
        // final place even if no move event came before it.
        connect(knob, &TKnobImage::released, this, [this, k](int pos) {
            dragKnob(k, pos);
            releaseKnob(k);
        });
        m_knobImg[static_cast<size_t>(k)] = knob;
    }
    // Logger level knobs only appear in logger mode.
    knob(kKnobTrigStaLV)->hide();
    knob(kKnobTrigStoLV)->hide();
    // This and the calls below reach the widgets through m_knobImg, so they must come after the
    // loop that fills it.
    setCursorPattern(m_knobs.m_iCurPat);
    syncKnobs();
    DrawEmptyScreen();
}

void TScopeScreen::syncKnobs()
{
    for (int k = 0; k < kKnobCount; ++k) {
        const TKnobPoint p = m_knobs.knobPos(k);
        m_knobImg[static_cast<size_t>(k)]->move(p.left, p.top);
    }
}

TScreenLines TScopeScreen::currentLines()
{
    TScreenLines l;
    l.iCurPat = m_knobs.m_iCurPat;
    l.x1Col = m_knobs.knobRef(kKnobX1);
    l.x2Col = m_knobs.knobRef(kKnobX2);
    l.y1Row = m_knobs.knobRef(kKnobY1);
    l.y2Row = m_knobs.knobRef(kKnobY2);
    if (settings().m_iMode == kModeLogger) {
        // isHidden() asks for the knob's own flag, so the answer does not depend on the form being
        // on screen yet.
        l.bStaLine = !knob(kKnobTrigStaLV)->isHidden();
        l.staRow = m_knobs.knobRef(kKnobTrigStaLV);
        l.bStoLine = !knob(kKnobTrigStoLV)->isHidden();
        l.stoRow = m_knobs.knobRef(kKnobTrigStoLV);
    } else if (m_knobs.levelKnobChannel(kLevelTrig) >= 0) {
        // Gathering the lines can also bring the trigger knob back, so the level line is not drawn
        // without its knob. This is why the method is not const.
        if (knob(kKnobTrigLV)->isHidden())
            knob(kKnobTrigLV)->show();
        l.bTrigLine = true;
        l.trigRow = m_knobs.knobRef(kKnobTrigLV);
    }
    return l;
}

bool TScopeScreen::GRAPHDISP(const uint16_t* gRawCH1, const uint16_t* gRawCH2,
                             const TGraphDispInput& in, bool repaint)
{
    const uint16_t* raw[2] = {gRawCH1, gRawCH2};
    const int disp = settings().m_iDispWave;
    bool diff = false;
    for (int ch = 0; ch < 2; ++ch) {
        // A null pointer leaves that channel's previous samples in place, and they may be drawn
        // again below.
        if (!raw[ch])
            continue;
        auto& l = m_lDATA[static_cast<size_t>(ch)];
        for (int i = 0; i < kSamplesPerBlock; ++i) {
            const int32_t v = raw[ch][i];
            if (l[static_cast<size_t>(i)] != v) {
                // Changed samples are stored in either case, but only a displayed channel counts
                // as a difference. If a hidden channel goes from 100 to 130, its copy is updated
                // and diff stays false.
                if (channelDisplayed(disp, ch))
                    diff = true;
                l[static_cast<size_t>(i)] = v;
            }
        }
    }
    // Only recorded for waveDiff(); the drawing below is done even when nothing changed.
    m_bWaveDiff = diff;

    const TScreenLines lines = currentLines();
    bool drawn = false;
    if (in.bTraces) {
        TScreenTraces t;
        t.data[0] = m_lDATA[0].data();
        t.data[1] = m_lDATA[1].data();
        t.filtered[0] = in.filtered[0];
        t.filtered[1] = in.filtered[1];
        t.iDispWave = disp;
        t.iRp = settings().m_Rp;
        t.iWaveView = in.iWaveView;
        // m_ext is handed over only here, so after a drawing without traces extremes() still holds
        // the earlier values.
        drawn = m_renderer.drawWave(lines, t, &m_ext);
    } else {
        m_renderer.drawEmpty(lines);
    }
    if (repaint)
        update();
    return drawn;
}

void TScopeScreen::DrawEmptyScreen()
{
    m_renderer.drawEmpty(currentLines());
    update();
}

void TScopeScreen::drawLiveChart(const TLiveChart::Envelope& env, const QString& notice)
{
    m_renderer.drawLiveChart(currentLines(), env, notice);
    update();
}

void TScopeScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_renderer.image());
}

// Display state ---------------------------------------------------------------------------------

TKnobEffect TScopeScreen::setDispWave(int n)
{
    TKnobImage* ofs[2] = {knob(kKnobOfsCH1), knob(kKnobOfsCH2)};
    // Locking returns before the model is touched, so the display choice and the visibility of the
    // knobs stay as they were.
    if (n == kDispLocked) {
        ofs[0]->setEnabled(false);
        ofs[1]->setEnabled(false);
        return {};
    }
    if (n < 0 || n > 2)
        return {};
    for (int ch = 0; ch < 2; ++ch) {
        ofs[ch]->setVisible(channelDisplayed(n, ch));
        // Ends an earlier lock; choosing 0, 1 or 2 is what enables the knobs again.
        ofs[ch]->setEnabled(true);
    }
    const TKnobEffect fx = m_knobs.applyDispWave(n);
    syncKnobs();
    // The trigger knob is touched only when the effect reports that it moved; a negative channel
    // means no channel has the level, and the knob is hidden.
    if (fx.trigKnobMoved)
        knob(kKnobTrigLV)->setVisible(m_knobs.levelKnobChannel(kLevelTrig) >= 0);
    emitEffect(fx);
    return fx;
}

void TScopeScreen::setCursorPattern(int pattern)
{
    m_knobs.setCursorPattern(pattern);
    // Read back from the model, so the knobs shown follow the pattern it holds. With neither X nor
    // Y in it, all four are hidden.
    const int p = m_knobs.m_iCurPat;
    const bool x = p == kCurXOnly || p == kCurBoth;
    const bool y = p == kCurYOnly || p == kCurBoth;
    knob(kKnobX1)->setVisible(x);
    knob(kKnobX2)->setVisible(x);
    knob(kKnobY1)->setVisible(y);
    knob(kKnobY2)->setVisible(y);
}

void TScopeScreen::selectCursorPattern(int pattern)
{
    // setCursorPattern() alone emits nothing; the recompute request belongs to this selection.
    setCursorPattern(pattern);
    m_knobs.selectCursorPattern(pattern);
    emit recomputeRequested();
}

void TScopeScreen::setCursorChannel(int ch)
{
    m_knobs.setCursorChannel(ch);
    syncKnobs();
    emit recomputeRequested();
}

void TScopeScreen::triggerSourceChanged()
{
    m_knobs.triggerSourceChanged();
    syncKnobs();
    // In logger mode the trigger knob's visibility is left alone.
    if (settings().m_iMode != kModeLogger)
        knob(kKnobTrigLV)->setVisible(m_knobs.levelKnobChannel(kLevelTrig) >= 0);
}

TKnobEffect TScopeScreen::resetOffset(int ch)
{
    const TKnobEffect fx = m_knobs.resetOffset(ch);
    syncKnobs();
    // Drawn after the model has changed, because currentLines() takes the level rows from it.
    DrawEmptyScreen();
    if (ch == 0 || ch == 1)
        emit offsetMoved(ch);
    emitEffect(fx);
    return fx;
}

TKnobEffect TScopeScreen::applyOffsetPos(int ch, int pos, bool request)
{
    // Unlike resetOffset(), this draws nothing and does not emit offsetMoved(); at most a
    // recompute request follows.
    const TKnobEffect fx = m_knobs.applyOffsetPos(ch, pos, request);
    syncKnobs();
    emitEffect(fx);
    return fx;
}

void TScopeScreen::applyLevel(int ch, int value)
{
    // No signal and no drawing here: the level line moves at the next drawing, when currentLines()
    // reads its row.
    m_knobs.applyLevel(ch, value);
    syncKnobs();
}

void TScopeScreen::placeInitialKnobs()
{
    m_knobs.placeInitialKnobs();
    syncKnobs();
}

void TScopeScreen::syncTrigTKnob()
{
    // trigTimeMoving() and trigTimeMoved() are not emitted here; they come from a drag and its
    // release.
    m_knobs.syncTrigTKnob();
    syncKnobs();
}

// Drags ------------------------------------------------------------------------------------------

bool TScopeScreen::canStartDrag(int knobId) const
{
    if (knobId < 0 || knobId >= kKnobCount)
        return false;
    // Asked at the press only, so a gate that closes later does not stop a drag already under way.
    // Knobs other than the two offset knobs ignore it.
    if ((knobId == kKnobOfsCH1 || knobId == kKnobOfsCH2) && m_ofsGate && !m_ofsGate())
        return false;
    return true;
}

void TScopeScreen::dragKnob(int knobId, int pos)
{
    if (knobId < 0 || knobId >= kKnobCount)
        return;
    m_knobs.dragKnob(knobId, pos);
    const TKnobPoint p = m_knobs.knobPos(knobId);
    // The widget goes where the model says, not to pos. Only this knob moves now; the others wait
    // for the syncKnobs() call at the release.
    knob(knobId)->move(p.left, p.top);
    emit knobDragging(knobId, m_knobs.knobValue(knobId));
    if (knobId == kKnobTrigT)
        emit trigTimeMoving(settings().m_iTrigT);
}

void TScopeScreen::releaseKnob(int knobId)
{
    if (knobId < 0 || knobId >= kKnobCount)
        return;
    const TKnobEffect fx = m_knobs.releaseKnob(knobId);
    // All knobs are placed before any signal goes out, so listeners find the widgets and the model
    // in agreement.
    syncKnobs();
    switch (knobId) {
    case kKnobOfsCH1:
    case kKnobOfsCH2:
        emit offsetMoved(knobId == kKnobOfsCH1 ? 0 : 1);
        break;
    case kKnobTrigLV:
        // Without a channel for the level there is nothing to report, so the signal is left out.
        if (m_knobs.levelKnobChannel(kLevelTrig) >= 0)
            emit trigLevelMoved(m_knobs.levelKnobChannel(kLevelTrig));
        break;
    case kKnobTrigStaLV:
    case kKnobTrigStoLV: {
        const int kind = knobId == kKnobTrigStaLV ? kLevelStart : kLevelStop;
        if (m_knobs.levelKnobChannel(kind) >= 0)
            emit logLevelMoved(kind, m_knobs.levelKnobChannel(kind));
        break;
    }
    case kKnobTrigT:
        emit trigTimeMoved(settings().m_iTrigT);
        break;
    // The X and Y cursor knobs.
    default:
        emit cursorMoved();
        break;
    }
    // Comes last, so a recompute follows the signal that names what was moved.
    emitEffect(fx);
}

void TScopeScreen::emitEffect(const TKnobEffect& fx)
{
    // Only the recompute part is handled here; setDispWave() looks at trigKnobMoved itself.
    if (fx.recompute)
        emit recomputeRequested();
}

}  // namespace varnelta
