// The Measurement menu, the value labels, the cursors and their read-outs: the window's handlers
// forward to TMeasureBinder, which owns those controls, the cursor record and the running average.
#include "Unit1.h"

#include <QCheckBox>
#include <QLocale>

#include "MeasureBinder.h"

namespace varnelta::analyzer {

TAnalyzerCurPos& TForm1::curPos()
{
    return m_measure->curPos();
}

int TForm1::cursorChannel() const
{
    return m_measure->cursorChannel();
}

void TForm1::mnuAMxxClick(int item)
{
    m_measure->menuClicked(item, m_bFileLoaded);
}

void TForm1::clearMeasurementTexts()
{
    m_measure->clearTexts();
}

void TForm1::RefreshMeasurements(int sensor)
{
    m_measure->refreshMeasurements(sensor);
}

void TForm1::layoutMeasurementLabels()
{
    m_measure->layoutLabels();
}

void TForm1::clearRunningAverage()
{
    m_measure->clearAverages();
}

void TForm1::RefreshCursorReadouts(int sensor)
{
    m_measure->refreshCursorReadouts(sensor);
}

void TForm1::PlaceCursorKnobs()
{
    m_measure->placeCursorKnobs();
}

void TForm1::cmbCursorSelect(int index)
{
    m_measure->cursorSelected(index);
}

void TForm1::bindMeasurements()
{
    TMeasureHost h;
    h.pointDetector = isPointDetector();
    h.hasScreen = [this] { return hasScreen(); };
    h.sensor = [this] { return m_iSensor; };
    h.viewScreen = [this]() -> const TScreenBytes& { return zelk72dataView; };
    h.spectra = [this]() -> const TFFTArrays* { return m_fftArrays.get(); };
    h.displayed = [this] { return std::array<bool, 2>{dispstatus.CH1, dispstatus.CH2}; };
    h.fftOn = [this] { return m_bFFTOn; };
    h.trigLineShown = [this] { return m_c.chkTrigSerch->isChecked(); };
    h.pointMeasure = [this](const TScreenMeasureInput& in) {
        return m_pointAnalysis->analysis().RefreshMeasurements(in, m_rec.sampleRateHz(), QLocale());
    };
    h.composeGraph = [this] { composeGraph(); };
    h.updateControls = [this] { UpDateCtrls(); };
    h.placeTrigKnob = [this] { placeTrigKnob(); };
    h.cursorChannelChanged = [this] {
        if (m_pointAnalysis) m_pointAnalysis->cursorChanged();
    };
    h.xCursorMoved = [this] { Draw(true); };
    m_measure = std::make_unique<TMeasureBinder>(MeasureControls::of(m_c), m_session, std::move(h));
}

}  // namespace varnelta::analyzer
