#include "FFTViewer.h"

#include "OutputCommands.h"
#include "ScopeTables.h"
#include "UiServices.h"
#include "WaveCsv.h"
#include "locale/LangFile.h"
#include "locale/Relabel.h"
#include "locale/TLocale.h"
#include "relabel/TWidgetControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace varnelta {

namespace {
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}
}  // namespace

TfrmFFTViewer::TfrmFFTViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmFFTViewer"));
    setWindowTitle(QStringLiteral("FFT viewer"));
    m_chart = new TFFTChart(true, this);
    m_chart->setMinimumSize(600, 330);

    m_readouts = new TFFTReadouts;
    lblTrigVal = TFFTReadouts::makeLabel("lblTrigVal");

    // Range and window function.
    cmbFFTRMax = named(new QComboBox, "cmbFFTRMax");
    cmbFFTRMin = named(new QComboBox, "cmbFFTRMin");
    chkFFTZoom = named(new QCheckBox, "chkFFTZoom");
    cmbWndFunc = named(new QComboBox, "cmbWndFunc");
    cmbWndFunc->addItems(FFTWindowNames());
    auto* rangeBox = new QGroupBox(QStringLiteral("Range"));
    auto* rl = new QGridLayout(rangeBox);
    rl->addWidget(new QLabel(QStringLiteral("MAX")), 0, 0);
    rl->addWidget(cmbFFTRMax, 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("MIN")), 1, 0);
    rl->addWidget(cmbFFTRMin, 1, 1);
    rl->addWidget(named(new QLabel(QStringLiteral("ZOOM")), "Label5"), 2, 0);
    rl->addWidget(chkFFTZoom, 2, 1);
    rl->addWidget(named(new QLabel(QStringLiteral("WINDOW")), "Label1"), 3, 0);
    rl->addWidget(cmbWndFunc, 3, 1);

    // Band filter.
    chkFilOn = named(new QCheckBox(QStringLiteral("IFFT")), "chkFilOn");
    spdBPF = named(new QToolButton, "spdBPF");
    spdBPF->setText(QStringLiteral("BPF"));
    spdBEF = named(new QToolButton, "spdBEF");
    spdBEF->setText(QStringLiteral("BEF"));
    for (QToolButton* b : {spdBPF, spdBEF})
        b->setCheckable(true);
    auto* filterGroup = new QButtonGroup(this);
    filterGroup->addButton(spdBPF, kFilterBPF);
    filterGroup->addButton(spdBEF, kFilterBEF);
    lblIFFT = named(new QLabel, "lblIFFT");
    auto* filterBox = new QGroupBox(QStringLiteral("Filter"));
    auto* fl = new QGridLayout(filterBox);
    fl->addWidget(chkFilOn, 0, 0);
    fl->addWidget(spdBPF, 0, 1);
    fl->addWidget(spdBEF, 0, 2);
    fl->addWidget(lblIFFT, 1, 0, 1, 3);

    // FFT trigger.
    btnTrigger = named(new QPushButton(QStringLiteral("Trigger")), "btnTrigger");
    btnTrigger->setCheckable(true);
    spdFFTTrigSin = named(new QToolButton, "spdFFTTrigSin");
    spdFFTTrigSin->setText(QStringLiteral("SINGLE"));
    spdFFTTrigRep = named(new QToolButton, "spdFFTTrigRep");
    spdFFTTrigRep->setText(QStringLiteral("REPEAT"));
    for (QToolButton* b : {spdFFTTrigSin, spdFFTTrigRep})
        b->setCheckable(true);
    auto* kindGroup = new QButtonGroup(this);
    kindGroup->addButton(spdFFTTrigSin);
    kindGroup->addButton(spdFFTTrigRep);
    spdFFTTrigSin->setChecked(true);
    rdbCh1 = named(new QRadioButton(QStringLiteral("CH1")), "rdbCh1");
    rdbCh2 = named(new QRadioButton(QStringLiteral("CH2")), "rdbCh2");
    rdbBoth = named(new QRadioButton(QStringLiteral("BOTH")), "rdbBoth");
    rdbCh1->setChecked(true);
    cmbSaveLog = named(new QComboBox, "cmbSaveLog");
    cmbSaveLog->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")});
    lblTrig = named(new QLabel(QStringLiteral("CH1")), "lblTrig");
    lblTrigStat = named(new QLabel, "lblTrigStat");
    auto* trigBox = new QGroupBox(QStringLiteral("FFT trigger"));
    auto* tl = new QGridLayout(trigBox);
    tl->addWidget(btnTrigger, 0, 0);
    tl->addWidget(spdFFTTrigSin, 0, 1);
    tl->addWidget(spdFFTTrigRep, 0, 2);
    tl->addWidget(rdbCh1, 1, 0);
    tl->addWidget(rdbCh2, 1, 1);
    tl->addWidget(rdbBoth, 1, 2);
    tl->addWidget(new QLabel(QStringLiteral("Level")), 2, 0);
    tl->addWidget(lblTrigVal, 2, 1, 1, 2);
    tl->addWidget(new QLabel(QStringLiteral("Save log")), 3, 0);
    tl->addWidget(cmbSaveLog, 3, 1);
    tl->addWidget(lblTrig, 3, 2);
    tl->addWidget(lblTrigStat, 4, 0, 1, 3);

    auto* side = new QVBoxLayout;
    side->addWidget(rangeBox);
    side->addWidget(filterBox);
    side->addWidget(trigBox);
    side->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(m_chart, 1);
    left->addWidget(m_readouts);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(side);

    FillFFTRangeLists(cmbFFTRMax, cmbFFTRMin, m_iSensor);
    cmbFFTRMax->setCurrentIndex(6);  // "40 dB"
    cmbFFTRMin->setCurrentIndex(4);  // "-80 dB"
    m_range.apply(m_iSensor);
    AdjustRange();

    connect(m_chart, &TFFTChart::cursorsMoved, this, [this] {
        CurPosCalcFFT();
        emit spectrumRequestChanged();
    });
    connect(cmbFFTRMax, &QComboBox::activated, this, [this] { cmbFFTRSelect(); });
    connect(cmbFFTRMin, &QComboBox::activated, this, [this] { cmbFFTRSelect(); });
    connect(chkFFTZoom, &QCheckBox::clicked, this, [this](bool on) { chkFFTZoomClick(on); });
    connect(cmbWndFunc, &QComboBox::activated, this, [this](int i) { cmbWndFuncSelect(i); });
    connect(chkFilOn, &QCheckBox::clicked, this, [this](bool on) { setFilterOn(on); });
    connect(filterGroup, &QButtonGroup::idClicked, this, [this](int id) { spdFilterClick(id); });
    connect(btnTrigger, &QPushButton::clicked, this, [this] { btnTriggerClick(); });
    connect(spdFFTTrigSin, &QToolButton::clicked, this, [this] { spdFFTTrigSinClick(); });
    connect(spdFFTTrigRep, &QToolButton::clicked, this, [this] { spdFFTTrigRepClick(); });
    connect(rdbCh1, &QRadioButton::clicked, this, [this] { setTrigChannel(kFFTTrigCH1); });
    connect(rdbCh2, &QRadioButton::clicked, this, [this] { setTrigChannel(kFFTTrigCH2); });
    connect(rdbBoth, &QRadioButton::clicked, this, [this] { setTrigChannel(kFFTTrigBoth); });
    connect(cmbSaveLog, &QComboBox::activated, this, [this](int i) { cmbSaveLogSelect(i); });
    chkIFFTstat();
    showTrigState();
}

void TfrmFFTViewer::FormCreate(const TLangFile* file)
{
    if (!file)
        return;
    TWidgetControls controls(this);
    relabel::SetLangFFTViewer(controls, *file, TProgramKind::Main);
}

QString TfrmFFTViewer::msg(const char* id) const
{
    return LookupMsg(id);
}

MsgLookup TfrmFFTViewer::lookup()
{
    return [](const QString& id) { return LookupMsg(id); };
}

void TfrmFFTViewer::setSensor(int sensor)
{
    m_iSensor = sensor;
    m_chart->setSensor(sensor);
    FillFFTRangeLists(cmbFFTRMax, cmbFFTRMin, m_iSensor);
    if (!m_range.bZoom)
        m_range.apply(sensor);
    AdjustRange();
}

void TfrmFFTViewer::AdjustRange()
{
    m_chart->setRange(m_range.ddBMinVal, m_range.ddBMaxVal);
    cmbFFTRMax->setEnabled(m_range.selectorsEnabled());
    cmbFFTRMin->setEnabled(m_range.selectorsEnabled());
    CurPosCalcFFT();
}

void TfrmFFTViewer::cmbFFTRSelect()
{
    if (m_range.select(m_iSensor, cmbFFTRMax->currentIndex(), cmbFFTRMin->currentIndex()))
        AdjustRange();
}

void TfrmFFTViewer::selectRange(int maxIdx, int minIdx)
{
    cmbFFTRMax->setCurrentIndex(std::clamp(maxIdx, 0, kFFTRangeCount - 1));
    cmbFFTRMin->setCurrentIndex(std::clamp(minIdx, 0, kFFTRangeCount - 1));
    cmbFFTRSelect();
}

void TfrmFFTViewer::chkFFTZoomClick(bool on)
{
    chkFFTZoom->setChecked(on);
    m_range.setZoom(m_iSensor, on);
    m_chart->setZoomAllowed(on);
    AdjustRange();
}

void TfrmFFTViewer::CurPosCalcFFT()
{
    const TFFTChart::Readouts r = m_chart->readouts();
    m_readouts->showReadouts(r);
    lblTrigVal->setText(r.trig);
    if (m_chart->knobsPlaced())
        m_dFFTTrigVal = r.trigLevel;
}

void TfrmFFTViewer::cmbWndFuncSelect(int kind)
{
    cmbWndFunc->setCurrentIndex(kind);
    m_filter.selectWindow(kind);
    chkIFFTstat();
}

void TfrmFFTViewer::setFilterOn(bool on)
{
    m_filter.setFilterOn(on);
    chkIFFTstat();
}

void TfrmFFTViewer::spdFilterClick(int type)
{
    m_filter.selectFilterType(type);
    chkIFFTstat();
}

void TfrmFFTViewer::chkIFFTstat()
{
    chkFilOn->setChecked(m_filter.bFilterOn);
    spdBPF->setEnabled(m_filter.bFilterOn);
    spdBEF->setEnabled(m_filter.bFilterOn);
    (m_filter.iFilterType == kFilterBEF ? spdBEF : spdBPF)->setChecked(true);
    cmbWndFunc->setCurrentIndex(m_filter.iFunc);
    cmbWndFunc->setEnabled(m_filter.windowSelectorEnabled());
    lblIFFT->setText(m_filter.label());
    m_chart->setBands(m_trig.bOn, m_filter.bFilterOn, m_filter.iFilterType);
    emit filterGroupVisible(m_filter.bFilterOn);
    emit spectrumRequestChanged();
}

void TfrmFFTViewer::showTrigState()
{
    btnTrigger->setChecked(m_trig.bOn);
    for (QWidget* w : {static_cast<QWidget*>(spdFFTTrigSin), static_cast<QWidget*>(spdFFTTrigRep),
                       static_cast<QWidget*>(rdbCh1), static_cast<QWidget*>(rdbCh2),
                       static_cast<QWidget*>(rdbBoth)})
        w->setEnabled(m_trig.bOn);
    (m_trig.iKind == kFFTTrigRepeat ? spdFFTTrigRep : spdFFTTrigSin)->setChecked(true);
    cmbSaveLog->setEnabled(!(m_trig.bOn && m_trig.iKind == kFFTTrigRepeat && m_ring.active()));
    lblTrigStat->setText(msg(m_trig.bOn ? "MSGI0650" : "MSGI0651"));
    lblTrig->setText(FFTTrigChannelText(m_iFFTTrigCH));
    (m_iFFTTrigCH == kFFTTrigCH1 ? rdbCh1 : m_iFFTTrigCH == kFFTTrigCH2 ? rdbCh2 : rdbBoth)->setChecked(true);
    m_chart->setBands(m_trig.bOn, m_filter.bFilterOn, m_filter.iFilterType);
}

void TfrmFFTViewer::btnTriggerClick()
{
    if (m_trig.bOn) {
        m_trig.switchOff();
        m_ring.stop();
    } else {
        m_trig.bOn = true;
    }
    showTrigState();
}

void TfrmFFTViewer::spdFFTTrigSinClick()
{
    if (m_trig.iKind == kFFTTrigRepeat) {
        m_trig.setKind(kFFTTrigSingle);
        m_ring.stop();
    }
    showTrigState();
}

void TfrmFFTViewer::spdFFTTrigRepClick()
{
    if (!m_trig.bOn || m_trig.iKind == kFFTTrigRepeat) {
        showTrigState();
        return;
    }
    std::optional<QString> folder;
    if (m_ui)
        folder = m_ui->folderDialog(msg("MSGI0201"), QString());
    if (!folder) {  // cancelled: stays single
        showTrigState();
        return;
    }
    if (m_ring.start(*folder, QDateTime::currentDateTime()) != TFFTRepeatRing::StartResult::Started) {
        if (m_ui)
            TMessageBoxes(*m_ui, lookup()).SendAlertMsg(216);
        showTrigState();
        return;
    }
    m_trig.setKind(kFFTTrigRepeat);
    showTrigState();
    emit runRequested();
}

void TfrmFFTViewer::setTrigChannel(int ch)
{
    m_iFFTTrigCH = FFTLimitTrigChannel(ch, m_iDispWave);
    showTrigState();
}

void TfrmFFTViewer::setDispWave(int dispWave)
{
    m_iDispWave = dispWave;
    setTrigChannel(dispWave == 2 ? m_iFFTTrigCH : dispWave);
}

void TfrmFFTViewer::cmbSaveLogSelect(int index)
{
    cmbSaveLog->setCurrentIndex(std::clamp(index, 0, 3));
    m_ring.setRingSize(FFTRingSizeOfIndex(index));
}

TSpectrumRequest TfrmFFTViewer::spectrumRequest() const
{
    TSpectrumRequest r;
    r.bOn = m_bOpen;
    r.fft.iKind = m_filter.iFunc;
    const TFFTband band = m_chart->cursorBand();
    r.fft.iCursorBin1 = band.iMin;
    r.fft.iCursorBin2 = band.iMax;
    r.fft.bFilterOn = m_filter.bFilterOn;
    r.fft.iFilterType = m_filter.iFilterType;
    return r;
}

void TfrmFFTViewer::DispFFT(const TScopeFrame& f)
{
    if (!f.bSpectrum || !f.spectrum.bValid)
        return;
    const TFFTArrays& a = f.spectrum.arrays;
    m_chart->setHzPerBin(timeBase(f.settings.m_iSampRate).sampleRate / kFFTPoints);
    m_chart->setSpectra(a.gFFTdB1, a.gFFTdB2, f.settings.m_iDispWave);
    CurPosCalcFFT();
    if (!m_trig.bOn)
        return;
    const bool waveChanged =
        !m_bHaveLast || std::memcmp(m_last1.data(), f.gRawCH1.data(), sizeof m_last1) != 0 ||
        std::memcmp(m_last2.data(), f.gRawCH2.data(), sizeof m_last2) != 0;
    m_last1 = f.gRawCH1;
    m_last2 = f.gRawCH2;
    m_bHaveLast = true;
    // Only a channel on the screen may trigger: the frame's displayed waveforms limit the channel.
    const int trigCh = FFTLimitTrigChannel(m_iFFTTrigCH, f.settings.m_iDispWave);
    const bool hit = FFTTriggerHit(a.gFFTdB1, a.gFFTdB2, trigCh, f.spectrum.band, m_dFFTTrigVal);
    const bool busy = m_busy && m_busy->load();
    const TFFTTrigAction act = m_trig.onSpectrum(hit, waveChanged, busy, m_ring.active());
    if (act.capture)
        emit captureRequested();
    if (act.run)
        emit runRequested();
    if (act.writeCsv) {
        const TOutputResult r =
            m_ring.capture(waveCsvInput(f.settings, f.gRawCH1, f.gRawCH2, a, true, true));
        if (!r.ok()) {  // reported once; the repeat has ended
            m_trig.setKind(kFFTTrigSingle);
            showTrigState();
            if (m_ui) {
                TMessageBoxes boxes(*m_ui, lookup());
                reportOutput(boxes, r, 0);
            }
        }
    }
}

void TfrmFFTViewer::RestoreState(const TPrmFFTInfo& info)
{
    m_trig.bOn = info.iTrigON == 1;
    m_trig.setKind(kFFTTrigSingle);  // the trigger mode is always applied as single
    m_iFFTTrigCH = FFTLimitTrigChannel(info.iTrigCH, m_iDispWave);
    m_chart->setTrigPosFile(info.iTrigPos);
    cmbSaveLogSelect(info.iAgeIdx);
    m_range.idBMaxIdx = std::clamp(info.idBMaxIdx, 0, kFFTRangeCount - 1);
    m_range.idBMinIdx = std::clamp(info.idBMinIdx, 0, kFFTRangeCount - 1);
    cmbFFTRMax->setCurrentIndex(m_range.idBMaxIdx);
    cmbFFTRMin->setCurrentIndex(m_range.idBMinIdx);
    m_range.apply(m_iSensor);
    m_range.bZoom = info.iZoom == 1;
    chkFFTZoom->setChecked(m_range.bZoom);
    m_chart->setZoomAllowed(m_range.bZoom);
    m_filter.iFunc = std::clamp(info.iFunc, 0, int(kWndFlatTop));
    m_filter.iFilterType = info.iFilterType == kFilterBEF ? kFilterBEF : kFilterBPF;
    m_filter.bFilterOn = false;
    if (info.iFilterOn == 1)
        m_filter.setFilterOn(true);
    AdjustRange();
    chkIFFTstat();
    showTrigState();
}

void TfrmFFTViewer::saveState(TPrmFFTInfo& info) const
{
    info.iFunc = m_filter.iFunc;
    info.iFilterOn = m_filter.bFilterOn ? 1 : 0;
    info.iFilterType = m_filter.iFilterType;
    info.iTrigON = m_trig.bOn ? 1 : 0;
    info.iTrigCH = m_iFFTTrigCH;
    info.iTrigMode = 0;
    info.iAgeIdx = cmbSaveLog->currentIndex();
    info.iZoom = m_range.bZoom ? 1 : 0;
    info.idBMaxIdx = m_range.idBMaxIdx;
    info.idBMinIdx = m_range.idBMinIdx;
    info.iTrigPos = m_chart->trigPosFile();
}

void TfrmFFTViewer::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    m_bOpen = true;
    AdjustRange();
    chkIFFTstat();
    emit spectrumRequestChanged();
}

void TfrmFFTViewer::closeEvent(QCloseEvent* e)
{
    if (m_trig.iKind == kFFTTrigRepeat) {  // a repeat trigger ends with the window
        m_trig.switchOff();
        m_ring.stop();
        showTrigState();
    }
    emit filterGroupVisible(false);
    QWidget::closeEvent(e);
    m_bOpen = false;
    emit closed();
    emit spectrumRequestChanged();
}

}  // namespace varnelta
