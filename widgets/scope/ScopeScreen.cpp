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
    default:
        return "2";
    }
}

// Direction the knob points to: towards the screen.
enum class Point { Right, Left, Down, Up };

Point knobPoints(int knob)
{
    switch (knob) {
    case kKnobOfsCH1:
    case kKnobOfsCH2:
        return Point::Right;
    case kKnobTrigT:
        return Point::Down;
    case kKnobX1:
    case kKnobX2:
        return Point::Up;
    default:
        return Point::Left;
    }
}

}  // namespace

// Knob image --------------------------------------------------------------------------------------

TKnobImage::TKnobImage(int knobId, TScopeScreen* screen, QWidget* parent)
    : QWidget(parent), m_id(knobId), m_screen(screen), m_colour(knobColour(knobId))
{
    setObjectName(QString::fromLatin1(kKnobNames[knobId]));
    if (knobMovesVertically(knobId)) {
        setFixedSize(kKnobThin, kKnobLong);
        setCursor(Qt::SizeVerCursor);
    } else {
        setFixedSize(kKnobLong, kKnobThin);
        setCursor(Qt::SizeHorCursor);
    }
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TKnobImage::setColour(const QColor& c)
{
    m_colour = c;
    update();
}

void TKnobImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor body = isEnabled() ? m_colour : m_colour.darker(220);
    const int w = width() - 1, h = height() - 1, r = kKnobRef;
    QPolygon poly;
    switch (knobPoints(m_id)) {
    case Point::Right:
        poly << QPoint(0, 0) << QPoint(w - 4, 0) << QPoint(w, r) << QPoint(w - 4, h) << QPoint(0, h);
        break;
    case Point::Left:
        poly << QPoint(w, 0) << QPoint(4, 0) << QPoint(0, r) << QPoint(4, h) << QPoint(w, h);
        break;
    case Point::Down:
        poly << QPoint(0, 0) << QPoint(w, 0) << QPoint(w, h - 4) << QPoint(r, h) << QPoint(0, h - 4);
        break;
    case Point::Up:
        poly << QPoint(0, h) << QPoint(w, h) << QPoint(w, 4) << QPoint(r, 0) << QPoint(0, 4);
        break;
    }
    p.setPen(body);
    p.setBrush(body);
    p.drawPolygon(poly);
    QFont f = font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, QString::fromLatin1(knobCaption(m_id)));
}

void TKnobImage::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_screen->canStartDrag(m_id)) {
        e->ignore();
        return;
    }
    m_dragging = true;
    const QPoint at = e->position().toPoint();
    m_grab = knobMovesVertically(m_id) ? at.y() : at.x();
    e->accept();
}

void TKnobImage::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    const QPoint inParent = mapToParent(e->position().toPoint());
    m_screen->dragKnob(m_id, (knobMovesVertically(m_id) ? inParent.y() : inParent.x()) - m_grab);
    e->accept();
}

void TKnobImage::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_dragging || e->button() != Qt::LeftButton)
        return;
    const QPoint inParent = mapToParent(e->position().toPoint());
    m_screen->dragKnob(m_id, (knobMovesVertically(m_id) ? inParent.y() : inParent.x()) - m_grab);
    m_dragging = false;
    m_screen->releaseKnob(m_id);
    e->accept();
}

// Screen ------------------------------------------------------------------------------------------

TScopeScreen::TScopeScreen(TScopeSettings& settings, QWidget* form, QPoint graphPos)
    : QWidget(form), m_knobs(settings, GraphOrigin{graphPos.x(), graphPos.y()})
{
    setObjectName(QStringLiteral("ImgGraph"));
    setGeometry(graphPos.x(), graphPos.y(), kGraphWidth, kGraphHeight);
    setFixedSize(kGraphWidth, kGraphHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int k = 0; k < kKnobCount; ++k)
        m_knobImg[static_cast<size_t>(k)] = new TKnobImage(k, this, form);
    // Logger level knobs only appear in logger mode.
    knob(kKnobTrigStaLV)->hide();
    knob(kKnobTrigStoLV)->hide();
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
        l.bStaLine = !knob(kKnobTrigStaLV)->isHidden();
        l.staRow = m_knobs.knobRef(kKnobTrigStaLV);
        l.bStoLine = !knob(kKnobTrigStoLV)->isHidden();
        l.stoRow = m_knobs.knobRef(kKnobTrigStoLV);
    } else if (m_knobs.levelKnobChannel(kLevelTrig) >= 0) {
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
        if (!raw[ch])
            continue;
        auto& l = m_lDATA[static_cast<size_t>(ch)];
        for (int i = 0; i < kSamplesPerBlock; ++i) {
            const int32_t v = raw[ch][i];
            if (l[static_cast<size_t>(i)] != v) {
                if (channelDisplayed(disp, ch))
                    diff = true;
                l[static_cast<size_t>(i)] = v;
            }
        }
    }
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
    if (n == kDispLocked) {
        ofs[0]->setEnabled(false);
        ofs[1]->setEnabled(false);
        return {};
    }
    if (n < 0 || n > 2)
        return {};
    for (int ch = 0; ch < 2; ++ch) {
        ofs[ch]->setVisible(channelDisplayed(n, ch));
        ofs[ch]->setEnabled(true);
    }
    const TKnobEffect fx = m_knobs.applyDispWave(n);
    syncKnobs();
    if (fx.trigKnobMoved)
        knob(kKnobTrigLV)->setVisible(m_knobs.levelKnobChannel(kLevelTrig) >= 0);
    emitEffect(fx);
    return fx;
}

void TScopeScreen::setCursorPattern(int pattern)
{
    m_knobs.setCursorPattern(pattern);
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
    if (settings().m_iMode != kModeLogger)
        knob(kKnobTrigLV)->setVisible(m_knobs.levelKnobChannel(kLevelTrig) >= 0);
}

TKnobEffect TScopeScreen::resetOffset(int ch)
{
    const TKnobEffect fx = m_knobs.resetOffset(ch);
    syncKnobs();
    DrawEmptyScreen();
    if (ch == 0 || ch == 1)
        emit offsetMoved(ch);
    emitEffect(fx);
    return fx;
}

TKnobEffect TScopeScreen::applyOffsetPos(int ch, int pos, bool request)
{
    const TKnobEffect fx = m_knobs.applyOffsetPos(ch, pos, request);
    syncKnobs();
    emitEffect(fx);
    return fx;
}

void TScopeScreen::applyLevel(int ch, int value)
{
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
    m_knobs.syncTrigTKnob();
    syncKnobs();
}

// Drags ------------------------------------------------------------------------------------------

bool TScopeScreen::canStartDrag(int knobId) const
{
    if (knobId < 0 || knobId >= kKnobCount)
        return false;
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
    syncKnobs();
    switch (knobId) {
    case kKnobOfsCH1:
    case kKnobOfsCH2:
        emit offsetMoved(knobId == kKnobOfsCH1 ? 0 : 1);
        break;
    case kKnobTrigLV:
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
    default:
        emit cursorMoved();
        break;
    }
    emitEffect(fx);
}

void TScopeScreen::emitEffect(const TKnobEffect& fx)
{
    if (fx.recompute)
        emit recomputeRequested();
}

}  // namespace varnelta
