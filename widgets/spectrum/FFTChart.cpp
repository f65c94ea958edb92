/*
 * Keeps two fixed-length graphs whose values are rewritten for each spectrum, and lays knobs,
 * cursor lines and bands over the finished plot. Knob positions live in m_pos as pixels; bins,
 * levels and readouts are derived from them through the axes when asked for. A change of position
 * goes through m_pos, then moveKnobWidgets(), a repaint and cursorsMoved. Placement waits for a
 * redraw, because the plot rectangle is not settled before layout: resizing sets m_bRePos and the
 * afterReplot handler calls placeKnobs().
 */
#include "FFTChart.h"

#include "KnobImage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace varnelta {

namespace {
const QColor kCursorColour(213, 122, 13);
const QColor kCH1Colour(255, 255, 0);
const QColor kCH2Colour(128, 255, 255);
// The last number is the alpha: 16 of 255 is about 6 percent, so the curves stay readable under
// the bands.
const QColor kRed(255, 100, 100, 16);
const QColor kBlue(100, 100, 255, 16);
const QColor kFilter(0, 128, 255, 32);
constexpr int kKnobSize = 13;

}  // namespace

// The throttle's callback queues the replot, so requests made before control returns to the event
// loop end in one redraw.
TFFTChart::TFFTChart(bool withTrigger, QWidget* parent)
    : QCustomPlot(parent), m_bTrigger(withTrigger),
      m_replot(this, [this] { replot(QCustomPlot::rpQueuedReplot); })
{
    setObjectName(QStringLiteral("ChartFFT"));
    setBackground(Qt::black);
    // Redrawn on every refresh: plain lines, no antialiasing (several times cheaper to paint).
    setNotAntialiasedElements(QCP::aeAll);
    setPlottingHint(QCP::phFastPolylines, true);
    axisRect()->setBackground(Qt::black);
    for (QCPAxis* a : {xAxis, yAxis}) {
        a->setBasePen(QPen(Qt::gray));
        a->setTickPen(QPen(Qt::gray));
        a->setSubTickPen(QPen(Qt::darkGray));
        a->setTickLabelColor(Qt::lightGray);
        a->grid()->setPen(QPen(QColor(60, 60, 60), 0, Qt::DotLine));
        a->grid()->setZeroLinePen(Qt::NoPen);
    }
    xAxis->setRange(0, kFFTShownBins - 1);
    yAxis->setRange(-80, 40);
    xAxis->setTickLabelPadding(kKnobSize + 6);  // the frequency knobs sit between axis and labels
    yAxis->setPadding(0);
    axisRect()->setAutoMargins(QCP::msLeft | QCP::msBottom);
    // Top and right stay fixed, as only left and bottom are automatic. The right margin holds the
    // level knobs: 4 + 13 = 17 pixels fit in 22, and with the trigger knob 4 + 13 + 1 + 13 = 31
    // fit in 36.
    axisRect()->setMargins(QMargins(0, 10, withTrigger ? 36 : 22, 0));
    // The keys are the bin numbers and stay as they are. Being ascending, they are passed as
    // already sorted, and setSpectra() can then change values alone.
    m_keys.resize(kFFTShownBins);
    QVector<double> empty(kFFTShownBins, kFFTEmptydB);
    for (int k = 0; k < kFFTShownBins; ++k)
        m_keys[k] = k;
    QCPGraph* g1 = addGraph();
    g1->setName(QStringLiteral("FFTSeriesCH1"));
    g1->setPen(QPen(kCH1Colour));
    g1->setData(m_keys, empty, true);
    QCPGraph* g2 = addGraph();
    g2->setName(QStringLiteral("FFTSeriesCH2"));
    g2->setPen(QPen(kCH2Colour));
    g2->setData(m_keys, empty, true);

    // Orange triangles pointing at the plot (the trigger knob lime); a drag keeps the grip.
    m_x1 = new TKnobImage("ImgFFTX1", TKnobLook::chartTriangle(true), kCursorColour, this);
    m_x2 = new TKnobImage("ImgFFTX2", TKnobLook::chartTriangle(true), kCursorColour, this);
    m_y1 = new TKnobImage("ImgFFTY1", TKnobLook::chartTriangle(false), kCursorColour, this);
    m_y2 = new TKnobImage("ImgFFTY2", TKnobLook::chartTriangle(false), kCursorColour, this);
    if (withTrigger)
        m_trig = new TKnobImage("imgTrigLV", TKnobLook::chartTriangle(false), QColor(0, 255, 0), this);
    for (TKnobImage* k : {m_x1, m_x2, m_y1, m_y2, m_trig}) {
        if (!k)
            continue;
        // The gate answers whether a press may grip the knob; with no lock function set it always
        // may.
        k->setPressGate([this] { return !(m_locked && m_locked()); });
        connect(k, &TKnobImage::dragged, this, [this, k](int pos) { dragKnob(k, pos); });
        connect(k, &TKnobImage::released, this, [this] { emit cursorsReleased(); });
    }
    // Runs after the redraw has laid out the axes, when the rectangle used for the limits is up to
    // date.
    connect(this, &QCustomPlot::afterReplot, this, [this] {
        if (m_bRePos)
            placeKnobs();
    });
}

// Null for an unknown name, and for imgTrigLV in a chart built without the trigger.
QWidget* TFFTChart::knobWidget(const QString& name) const
{
    for (QWidget* k : {m_x1, m_x2, m_y1, m_y2, m_trig})
        if (k && k->objectName() == name)
            return k;
    return nullptr;
}

TPlotRect TFFTChart::plotRect() const
{
    // The chart maps the left axis's maximum to the row above the rectangle's top: that row is
    // the plot's top here, so that a level knob at its upper limit reads the axis maximum (and a
    // frequency knob at its right limit, centred one column right of the rectangle, bin 511).
    const QRect r = axisRect()->rect();
    return {r.left(), r.right(), r.top() - 1, r.bottom()};
}

// Writes into the graphs' own containers instead of building new ones. The keys are untouched, so
// the sort order holds.
void TFFTChart::setSpectra(std::span<const double> dB1, std::span<const double> dB2, int dispWave)
{
    for (int ch = 0; ch < 2; ++ch) {
        const bool shown = dispWave == ch || dispWave == 2;
        std::span<const double> dB = ch == 0 ? dB1 : dB2;
        QSharedPointer<QCPGraphDataContainer> data = graph(ch)->data();
        auto it = data->begin();
        // Bounded by the container as well as by the bin count, since a graph's data can be
        // replaced from outside with another length. Bins past the end of a short spectrum become
        // empty.
        for (int k = 0; k < kFFTShownBins && it != data->end(); ++k, ++it)
            it->value = shown && k < int(dB.size()) ? dB[size_t(k)] : kFFTEmptydB;
    }
    m_replot.request();
}

void TFFTChart::setRange(double min, double max)
{
    yAxis->setRange(min, max);
    replot(QCustomPlot::rpQueuedReplot);
}

// Zoom and drag act on the dB axis only, so the bin scale under the frequency knobs stays put.
void TFFTChart::setZoomAllowed(bool on)
{
    setInteraction(QCP::iRangeZoom, on);
    setInteraction(QCP::iRangeDrag, on);
    axisRect()->setRangeZoom(Qt::Vertical);
    axisRect()->setRangeDrag(Qt::Vertical);
}

// A repaint is enough, without a replot: the bands are drawn in paintEvent() over the buffered
// plot.
void TFFTChart::setBands(bool trigOn, bool filterOn, int filterType)
{
    m_bTrigOn = trigOn;
    m_bFilterOn = filterOn;
    m_iFilterType = filterType;
    update();
}

// The stored position is the widget's left edge, while the cursor line runs through its centre.
double TFFTChart::binAt(int knobLeft) const
{
    return xAxis->pixelToCoord(knobLeft + kFFTKnobCentre);
}

double TFFTChart::levelAt(int knobTop) const
{
    return yAxis->pixelToCoord(knobTop + kFFTKnobCentre);
}

// The two knobs may cross, so the ends are ordered here: bins 100.4 and 20.6 give 21..100.
TFFTband TFFTChart::cursorBand() const
{
    const int a = int(std::lround(binAt(m_pos.x1Left)));
    const int b = int(std::lround(binAt(m_pos.x2Left)));
    return {std::min(a, b), std::max(a, b)};
}

// Differences are taken from the numbers before they become text, so rounding in the shown values
// does not enter dx and dy.
TFFTChart::Readouts TFFTChart::readouts() const
{
    Readouts r;
    const double f1 = FFTCursorFrequencyHz(binAt(m_pos.x1Left), m_FFTviewReso);
    const double f2 = FFTCursorFrequencyHz(binAt(m_pos.x2Left), m_FFTviewReso);
    r.x1 = FFTFrequencyText(f1);
    r.x2 = FFTFrequencyText(f2);
    r.dx = FFTFrequencyText(std::fabs(f1 - f2));
    const double y1 = levelAt(m_pos.y1Top);
    const double y2 = levelAt(m_pos.y2Top);
    r.y1 = FFTLevelText(y1, m_iSensor);
    r.y2 = FFTLevelText(y2, m_iSensor);
    r.dy = FFTLevelText(std::fabs(y1 - y2), m_iSensor);
    r.trigLevel = levelAt(m_pos.trigTop);
    r.trig = FFTLevelText(r.trigLevel, m_iSensor);
    return r;
}

// Takes the positions as given, without clamping, and drops a pending placement that would
// otherwise replace them at the next redraw.
void TFFTChart::setKnobs(const TFFTKnobPos& pos)
{
    m_pos = pos;
    m_bPlaced = true;
    m_bRePos = false;
    moveKnobWidgets();
    update();
    emit cursorsMoved();
}

void TFFTChart::setTrigPosFile(int iTrigPos)
{
    m_iTrigPosFile = std::clamp(iTrigPos, kFFTTrigPosFileMin, kFFTTrigPosFileMax);
    // Before placement the value is only stored; placeKnobs() turns it into a pixel position
    // later.
    if (!m_bPlaced || !m_trig)
        return;
    m_pos.trigTop = FFTTrigTopFromFile(m_iTrigPosFile, plotRect());
    moveKnobWidgets();
    update();
    emit cursorsMoved();
}

void TFFTChart::placeKnobs()
{
    // Only a laid-out chart has its final plot rectangle; until then the request stays.
    if (!isVisible() || axisRect()->rect().width() < 2 * kKnobSize)
        return;
    m_bRePos = false;
    const TPlotRect p = plotRect();
    if (!m_bPlaced) {
        m_pos = FFTInitialKnobs(p);
        m_bPlaced = true;
    } else {  // the stored positions, kept inside a plot that may have changed size
        m_pos.x1Left = FFTClampXKnob(m_pos.x1Left, p);
        m_pos.x2Left = FFTClampXKnob(m_pos.x2Left, p);
        m_pos.y1Top = FFTClampYKnob(m_pos.y1Top, p);
        m_pos.y2Top = FFTClampYKnob(m_pos.y2Top, p);
        // The knob rows follow the plot's bottom and right edges, which move with the chart's
        // size.
        m_pos.xTop = p.bottom + 4;
        m_pos.yLeft = p.right + 4;
    }
    // The trigger knob keeps its level in a plot of any height.
    m_pos.trigTop = FFTTrigTopFromFile(m_iTrigPosFile, p);
    // On a first placement too, the trigger position comes from the stored file value and replaces
    // the initial one.
    moveKnobWidgets();
    update();
    emit cursorsMoved();
}

void TFFTChart::moveKnobWidgets()
{
    m_x1->move(m_pos.x1Left, m_pos.xTop);
    m_x2->move(m_pos.x2Left, m_pos.xTop);
    m_y1->move(m_pos.yLeft, m_pos.y1Top);
    m_y2->move(m_pos.yLeft, m_pos.y2Top);
    // The trigger knob has its own column, one pixel right of the level knobs, so that they never
    // cover each other.
    if (m_trig)
        m_trig->move(m_pos.yLeft + kKnobSize + 1, m_pos.trigTop);
}

void TFFTChart::resizeEvent(QResizeEvent* e)
{
    QCustomPlot::resizeEvent(e);
    // Only marks the request; the knobs move at the next afterReplot.
    m_bRePos = true;
}

void TFFTChart::dragKnob(QWidget* k, int pos)
{
    // pos: the knob's new left (frequency knobs) or top (level knobs), clamped to the plot.
    const TPlotRect p = plotRect();
    if (k == m_x1 || k == m_x2) {
        (k == m_x1 ? m_pos.x1Left : m_pos.x2Left) = FFTClampXKnob(pos, p);
    } else {
        const int top = FFTClampYKnob(pos, p);
        (k == m_y1 ? m_pos.y1Top : k == m_y2 ? m_pos.y2Top : m_pos.trigTop) = top;
        // Keeps the file value in step with the drag. Otherwise the next resize would put the knob
        // back at its old level.
        if (k == m_trig)
            m_iTrigPosFile = FFTTrigPosToFile(top, p);
    }
    moveKnobWidgets();
    update();
    emit cursorsMoved();
}

// The base class paints the plot first and the overlays go on top, outside its buffer, so moving a
// knob costs an update() and no replot.
void TFFTChart::paintEvent(QPaintEvent* e)
{
    QCustomPlot::paintEvent(e);
    if (!m_bPlaced)
        return;
    QPainter p(this);
    const TPlotRect r = plotRect();
    const int cx1 = std::min(m_pos.x1Left, m_pos.x2Left) + kFFTKnobCentre;
    const int cx2 = std::max(m_pos.x1Left, m_pos.x2Left) + kFFTKnobCentre;
    const int trigY = m_pos.trigTop + kFFTKnobCentre;
    // A band-elimination filter tints the two parts outside the cursors, any other type the part
    // between them. With cursors at 100 and 200 in a plot of 50..400, that is 50..100 and
    // 200..400, or 100..200.
    auto band = [&](int top, int bottom, const QColor& c) {
        if (m_iFilterType == kFilterBEF) {
            p.fillRect(QRect(QPoint(r.left, top), QPoint(cx1, bottom)), c);
            p.fillRect(QRect(QPoint(cx2, top), QPoint(r.right, bottom)), c);
        } else {
            p.fillRect(QRect(QPoint(cx1, top), QPoint(cx2, bottom)), c);
        }
    };
    // With the trigger on, the area above its level is red between the cursors, and the filter
    // tint is confined to the part below it.
    if (m_bTrigger && m_bTrigOn) {
        p.fillRect(QRect(QPoint(cx1, r.top), QPoint(cx2, trigY)), kRed);
        if (m_bFilterOn)
            band(trigY, r.bottom, kFilter);
        else
            p.fillRect(QRect(QPoint(cx1, trigY), QPoint(cx2, r.bottom)), kBlue);
    } else if (m_bFilterOn) {
        band(r.top, r.bottom, kFilter);
    }
    p.setPen(QPen(kCursorColour));
    for (int x : {m_pos.x1Left + kFFTKnobCentre, m_pos.x2Left + kFFTKnobCentre})
        p.drawLine(x, r.top, x, r.bottom);
    for (int y : {m_pos.y1Top + kFFTKnobCentre, m_pos.y2Top + kFFTKnobCentre})
        p.drawLine(r.left, y, r.right, y);
    if (m_bTrigger) {
        p.setPen(QPen(QColor(0, 255, 0)));
        p.drawLine(r.left, trigY, r.right, trigY);
    }
}

void FillFFTRangeLists(QComboBox* cmbFFTRMax, QComboBox* cmbFFTRMin, int sensor)
{
    // Read before clear(), which loses the selection. An empty box reports -1, which becomes
    // position 0.
    const int maxIdx = std::max(0, cmbFFTRMax->currentIndex());
    const int minIdx = std::max(0, cmbFFTRMin->currentIndex());
    cmbFFTRMax->clear();
    cmbFFTRMin->clear();
    cmbFFTRMax->addItems(FFTdBMaxList(sensor));
    cmbFFTRMin->addItems(FFTdBMinList(sensor));
    cmbFFTRMax->setCurrentIndex(maxIdx);
    cmbFFTRMin->setCurrentIndex(minIdx);
}

// The label has no parent yet; the caller hands it to a layout or parent that takes ownership.
QLabel* TFFTReadouts::makeLabel(const char* name)
{
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(110);
    l->setStyleSheet(QStringLiteral("color: rgb(255,128,0); background: black; padding: 1px 4px;"));
    return l;
}

TFFTReadouts::TFFTReadouts(QWidget* parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    static const char* const kNames[6] = {"lblCurX1Val", "lblCurX2Val", "lblDeltaXVal",
                                          "lblCurY1Val", "lblCurY2val", "lblDeltaYVal"};
    static const char* const kCaptions[6] = {"X1", "X2", "dX", "Y1", "Y2", "dY"};
    m_grid->setContentsMargins(0, 0, 0, 0);
    // Three rows, with X pairs in columns 0 and 1 and Y pairs in 2 and 3: i = 4 (Y2) lands in row
    // 1, caption in column 2, value in column 3.
    for (int i = 0; i < 6; ++i) {
        m_labels[i] = makeLabel(kNames[i]);
        m_grid->addWidget(new QLabel(QLatin1String(kCaptions[i])), i % 3, (i / 3) * 2);
        m_grid->addWidget(m_labels[i], i % 3, (i / 3) * 2 + 1);
    }
}

void TFFTReadouts::showReadouts(const TFFTChart::Readouts& r)
{
    // Same order as kNames in the constructor; the labels are matched by position alone.
    const QString* texts[6] = {&r.x1, &r.x2, &r.dx, &r.y1, &r.y2, &r.dy};
    for (int i = 0; i < 6; ++i)
        m_labels[i]->setText(*texts[i]);
}

}  // namespace varnelta
