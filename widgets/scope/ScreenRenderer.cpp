/*
 * Builds each frame from the bottom up in the picture held by m_layers: the stored grid is
 * restored, the cursor and level lines go over it, then the traces or the live envelope.
 * drawEmpty(), drawWave() and drawLiveChart() each start from the grid, so nothing of the previous
 * frame has to be erased. Samples and lines share one mapping, height h at row 256 - h and sample
 * i at column i + 1.
 */
#include "ScreenRenderer.h"

#include <QPainter>
#include <QPen>


namespace varnelta {

// Width 0 makes the pens cosmetic: one pixel wide under any painter transform.
TScreenRenderer::TScreenRenderer()
    : m_layers(QSize(kGraphWidth, kGraphHeight), makeGrid()),
      m_penCursor(screen_colour::kCursor, 0),
      m_penTrig(screen_colour::kTrigLevel, 0),
      m_penSta(screen_colour::kLogStartLevel, 0),
      m_penSto(screen_colour::kLogStopLevel, 0),
      m_penRaw{QPen(screen_colour::kCH1, 0), QPen(screen_colour::kCH2, 0)},
      m_penFil{QPen(screen_colour::kFilCH1, 0), QPen(screen_colour::kFilCH2, 0)}
{
}

// Later passes overwrite earlier ones, so the order sets what shows at crossings: dotted
// divisions, then the frame, then the axis ticks.
QImage TScreenRenderer::makeGrid()
{
    QImage g(kGraphWidth, kGraphHeight, QImage::Format_RGB32);
    g.fill(screen_colour::kBackground);
    const QRgb grid = screen_colour::kGrid.rgb();
    const QRgb axis = screen_colour::kGridAxis.rgb();
    // Division lines, dotted on every other pixel.
    for (int d = 0; d <= kGraphDivX; ++d) {
        // The loop includes the closing line: with 10 divisions of 50 columns the last one is at x
        // = 500, which needs an image at least 501 wide.
        const int x = d * kColsPerDiv;
        for (int y = 0; y < kGraphHeight; y += 2)
            g.setPixel(x, y, grid);
    }
    for (int d = 0; d <= kGraphDivY; ++d) {
        const int y = d * kRowsPerDiv;
        for (int x = 0; x < kGraphWidth; x += 2)
            g.setPixel(x, y, grid);
    }
    // Solid frame.
    for (int x = 0; x < kGraphWidth; ++x) {
        g.setPixel(x, 0, grid);
        g.setPixel(x, kGraphHeight - 1, grid);
    }
    for (int y = 0; y < kGraphHeight; ++y) {
        g.setPixel(0, y, grid);
        g.setPixel(kGraphWidth - 1, y, grid);
    }
    // Centre axes with small ticks (five per division).
    const int cx = kGraphDivX / 2 * kColsPerDiv;
    // Eight divisions of 32 rows put the centre at 8 / 2 * 32 = row 128.
    const int cy = kGraphDivY / 2 * kRowsPerDiv;
    for (int x = 0; x < kGraphWidth; x += kColsPerDiv / 5)
        for (int dy = -2; dy <= 2; ++dy)
            g.setPixel(x, cy + dy, axis);
    for (int y = 0; y < kGraphHeight; y += kRowsPerDiv / 4)
        for (int dx = -2; dx <= 2; ++dx)
            g.setPixel(cx + dx, y, axis);
    return g;
}

// Expects a painter already open on the restored grid. Where lines share a row the later one
// covers the earlier: cursors first, then trigger, logger start and logger stop. Coordinates
// outside the image need no test, as QPainter clips them.
void TScreenRenderer::drawBackground(QPainter& p, const TScreenLines& lines)
{

    const bool showX = lines.iCurPat == kCurXOnly || lines.iCurPat == kCurBoth;
    const bool showY = lines.iCurPat == kCurYOnly || lines.iCurPat == kCurBoth;
    p.setPen(m_penCursor);
    if (showX) {
        p.drawLine(lines.x1Col, 0, lines.x1Col, kGraphHeight - 1);
        p.drawLine(lines.x2Col, 0, lines.x2Col, kGraphHeight - 1);
    }
    if (showY) {
        p.drawLine(0, lines.y1Row, kGraphWidth - 1, lines.y1Row);
        p.drawLine(0, lines.y2Row, kGraphWidth - 1, lines.y2Row);
    }
    if (lines.bTrigLine) {
        p.setPen(m_penTrig);
        p.drawLine(0, lines.trigRow, kGraphWidth - 1, lines.trigRow);
    }
    if (lines.bStaLine) {
        p.setPen(m_penSta);
        p.drawLine(0, lines.staRow, kGraphWidth - 1, lines.staRow);
    }
    if (lines.bStoLine) {
        p.setPen(m_penSto);
        p.drawLine(0, lines.stoRow, kGraphWidth - 1, lines.stoRow);
    }
}

void TScreenRenderer::drawEmpty(const TScreenLines& lines)
{
    m_layers.restoreGrid();
    QPainter p(&m_layers.picture());
    drawBackground(p, lines);
}

void TScreenRenderer::drawTrace(QPainter& p, const int32_t* v, int rp, const QPen& pen)
{
    // Sample rp + i at column i + 1, height h at row 256 - h; 499 joined segments.
    m_layers.polyline(p, pen, kScreenSamples, [v, rp](int i) { return QPoint(i + 1, 256 - v[rp + i]); });
}

bool TScreenRenderer::drawWave(const TScreenLines& lines, const TScreenTraces& traces,
                               TScreenExtremes* ext)
{
    m_layers.restoreGrid();
    QPainter p(&m_layers.picture());
    drawBackground(p, lines);
    // Keeps rp + i inside the record: the largest start is 1024 - 500 = 524, so the last sample
    // read is 1023.
    const int rp = clampWindowStart(traces.iRp);
    // The accumulators start afresh with every drawing of traces.
    if (ext)
        ext->reset();

    // Without filtered data the view setting is ignored and the raw traces are drawn.
    const bool haveFiltered = traces.filtered[0] != nullptr || traces.filtered[1] != nullptr;
    // Filtered traces go first, so in the combined view the raw ones lie over them.
    if (haveFiltered && traces.iWaveView != kViewRaw) {
        for (int ch = 0; ch < 2; ++ch)
            if (traces.filtered[ch] && channelDisplayed(traces.iDispWave, ch))
                drawTrace(p, traces.filtered[ch], rp, m_penFil[ch]);
    }
    // No raw trace is drawn here, so ext keeps its reset values and the result tells the caller
    // not to use them.
    if (haveFiltered && traces.iWaveView == kViewFiltered)
        return false;

    for (int ch = 0; ch < 2; ++ch) {
        const int32_t* v = traces.data[ch];
        if (!v || !channelDisplayed(traces.iDispWave, ch))
            continue;
        drawTrace(p, v, rp, m_penRaw[ch]);
        if (ext) {
            int32_t mn = ext->min[ch], mx = ext->max[ch], sum = 0;
            for (int i = 0; i < kScreenSamples; ++i) {
                const int32_t s = v[rp + i];
                mn = std::min(mn, s);
                mx = std::max(mx, s);
                sum += s;
            }
            ext->min[ch] = mn;
            ext->max[ch] = mx;
            ext->sum[ch] = sum;
        }
    }
    return true;
}

// Pixels are written straight into the image without clipping, so the envelope's heights must lie
// in 0..256.
void TScreenRenderer::drawLiveChart(const TScreenLines& lines, const TLiveChart::Envelope& env,
                                    const QString& notice)
{
    drawEmpty(lines);
    const QRgb colour[2] = {screen_colour::kCH1.rgb(), screen_colour::kCH2.rgb()};
    // The image's rows once (scanLine() checks for a shared copy at every call).
    QImage& img = m_layers.picture();
    uchar* const bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int ch = 0; ch < 2; ++ch) {
        const size_t c = size_t(ch);
        int prevLo = -1, prevHi = -1;
        for (int x = 0; x < TLiveChart::kWidth; ++x) {
            if (!env.valid[size_t(x)]) {
                // An invalid column breaks the trace: the next valid one is not joined across the
                // gap.
                prevLo = prevHi = -1;
                continue;
            }
            int lo = env.cols[size_t(x)].min[c], hi = env.cols[size_t(x)].max[c];
            // Here the previous span is kept, so the next column with samples still joins to it.
            if (lo > hi)
                continue;  // a column without samples
            const int ownLo = lo, ownHi = hi;
            // Joined to the previous column: the gap between the two spans is drawn too.
            if (prevLo >= 0) {
                // With a previous span of 10..20 and a new one of 30..40, lo becomes 20 and rows
                // for 20..40 are filled.
                if (prevHi < lo)
                    lo = prevHi;
                else if (prevLo > hi)
                    hi = prevLo;
            }
            // The column's own span is remembered, not the extended one; otherwise each join would
            // stretch the next.
            prevLo = ownLo;
            prevHi = ownHi;
            // Height h at row 256 - h, column x at x + 1 (as the traces).
            for (int h = lo; h <= hi; ++h)
                reinterpret_cast<QRgb*>(bits + (256 - h) * stride)[x + 1] = colour[ch];
        }
    }
    if (!notice.isEmpty()) {
        QPainter p(&img);
        p.setPen(screen_colour::kGridAxis.lighter(150));
        p.drawText(QRect(0, 0, kGraphWidth, kGraphHeight), Qt::AlignCenter, notice);
    }
}

}  // namespace varnelta
