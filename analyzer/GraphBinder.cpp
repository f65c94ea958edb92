#include "GraphBinder.h"

#include <QAction>
#include <QLabel>

#include "AnalyzerGraph.h"
#include "PlaybackSession.h"
#include "RepaintThrottle.h"
#include "ScreenGeometry.h"

namespace varnelta::analyzer {

GraphControls GraphControls::of(const Form1Controls& c)
{
    return {c.ImageGraph, {c.mnuDispCh1, c.mnuDispCh2, c.mnuDispBoth}, c.imgCh1, c.imgCh2};
}

TGraphBinder::TGraphBinder(const GraphControls& controls, TGraphHost host) : m_c(controls), m_host(std::move(host))
{
    // The graph's picture reaches the screen at most once per repaint interval; the steps in
    // between still draw into the picture, so the newest screen is always the one shown.
    m_repaint = std::make_unique<TRepaintThrottle>(m_host.owner, [this] { m_c.ImageGraph->update(); });
}

TGraphBinder::~TGraphBinder() = default;

void TGraphBinder::takeFrame(const TPlaybackFrame& f)
{
    m_read = f.screen;
    m_readOffset = f.screenOffset;
}

void TGraphBinder::readAt(const TAnalyzerRecording& rec, int64_t offset)
{
    if (rec.readScreen(offset, m_read) < 0) m_read.fill(0);
    m_readOffset = offset & ~int64_t{1};
}

void TGraphBinder::clear()
{
    m_read.fill(0);
    m_view.fill(0);
    m_c.ImageGraph->clearAllLayers();
}

void TGraphBinder::clearLayers()
{
    m_c.ImageGraph->clearAllLayers();
}

void TGraphBinder::draw(bool update)
{
    if (update && !m_drawStop) {
        m_view = m_read;
        m_viewOffset = m_readOffset;
    }
    // The FFT step: spectra, series, strips and the filtered screen.
    m_host.spectrumStep(update && !m_drawStop);
    // Both raw layers are drawn, displayed or not, so that a channel change only recomposes.
    m_c.ImageGraph->drawWave(kLayerCH1, m_view.data(), 0);
    m_c.ImageGraph->drawWave(kLayerCH2, m_view.data(), 1);
    if (m_host.waveView() != kViewRaw) {
        const TScreenBytes& filtered = m_host.filteredScreen();
        m_c.ImageGraph->drawWave(kLayerIFFT1, filtered.data(), 0);
        m_c.ImageGraph->drawWave(kLayerIFFT2, filtered.data(), 1);
    }
    m_host.overlays();
    compose();
    ++m_draws;
    m_host.drawn();
}

void TGraphBinder::redrawView()
{
    m_drawStop = true;
    draw(true);
    m_drawStop = false;
}

void TGraphBinder::compose()
{
    m_c.ImageGraph->compose(m_shown.CH1, m_shown.CH2, m_host.waveView(), m_host.endMarkerColumn());
    m_repaint->request();
}

void TGraphBinder::showChannels(int item)
{
    for (int i = 0; i < 3; ++i) m_c.mnuDisp[size_t(i)]->setChecked(i == item);
    m_shown = {channelDisplayed(item, 0), channelDisplayed(item, 1)};
    m_c.imgCh1->setVisible(m_shown.CH1);
    m_c.imgCh2->setVisible(m_shown.CH2);
}

void TGraphBinder::resetChannels(bool both)
{
    m_shown = {both, both};
    m_c.mnuDisp[2]->setChecked(both);
    m_c.mnuDisp[0]->setChecked(false);
    m_c.mnuDisp[1]->setChecked(false);
}

}  // namespace varnelta::analyzer
