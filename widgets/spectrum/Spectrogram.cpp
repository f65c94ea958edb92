/*
 * Shows frames as a scrolling spectrogram with the current spectrum below it. SpectrogramDraw
 * passes a frame to the chart and then adds a row to m_strips, coloured by the chart's present
 * range, so the chart comes first. Range changes from the selectors, the sensor or the shared
 * settings all end in applyRange, which brings chart, scale labels and readouts into line with
 * m_range. The selectors must already show the new choice by then, because the scale labels copy
 * their text.
 */
#include "Spectrogram.h"

#include "PixelView.h"
#include "ScopeTables.h"
#include "locale/LangFile.h"
#include "locale/Relabel.h"
#include "relabel/TWidgetControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>

namespace varnelta {

TfrmSpectro::TfrmSpectro(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSpectro"));
    setWindowTitle(QStringLiteral("Spectrogram"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(40, 40, 40));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // The views read the pixels of m_strips directly, so after a change to the strips a call of
    // changed() is enough to show it.
    Image1 = new TPixelView(m_strips.strip(0), kSpectroWidth, kSpectroHeight);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2 = new TPixelView(m_strips.strip(1), kSpectroWidth, kSpectroHeight);
    Image2->setObjectName(QStringLiteral("Image2"));

    // The colour scale: row i (0 at the top) in the colour of level 255 - i.
    QImage heat(25, 256, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        for (int x = 0; x < 25; ++x)
            heat.setPixel(x, i, SpectroPalette(255 - i));
    ImageHeatmap = new QLabel;
    ImageHeatmap->setObjectName(QStringLiteral("ImageHeatmap"));
    ImageHeatmap->setPixmap(QPixmap::fromImage(heat));
    ImageHeatmap->setFixedSize(25, 256);
    lblMaxdB = new QLabel;
    lblMaxdB->setObjectName(QStringLiteral("lblMaxdB"));
    lblMindB = new QLabel;
    lblMindB->setObjectName(QStringLiteral("lblMindB"));
    lblWndFuncName = new QLabel;
    lblWndFuncName->setObjectName(QStringLiteral("lblWndFuncName"));
    // Never shown: it holds the window names and the current kind, and lblWndFuncName displays a
    // copy of its text. It is in no layout, so it needs `this` as parent.
    cmbWndFunc = new QComboBox(this);
    cmbWndFunc->setObjectName(QStringLiteral("cmbWndFunc"));
    cmbWndFunc->addItems(FFTWindowNames());
    cmbWndFunc->hide();
    cmbFFTRMax = new QComboBox;
    cmbFFTRMax->setObjectName(QStringLiteral("cmbFFTRMax"));
    cmbFFTRMin = new QComboBox;
    cmbFFTRMin->setObjectName(QStringLiteral("cmbFFTRMin"));
    // The lists must be filled before an index is set, as a combo box has no such entry while it
    // is empty.
    FillFFTRangeLists(cmbFFTRMax, cmbFFTRMin, 0);
    cmbFFTRMax->setCurrentIndex(m_range.idBMaxIdx);
    cmbFFTRMin->setCurrentIndex(m_range.idBMinIdx);

    m_chart = new TFFTChart(false, this);
    m_chart->setMinimumSize(560, 260);
    m_chart->yAxis->setPadding(0);

    m_readouts = new TFFTReadouts;

    auto* strips = new QVBoxLayout;
    auto* ch1 = new QLabel(QStringLiteral("CH1"));
    ch1->setStyleSheet(QStringLiteral("color: rgb(255,255,0);"));
    auto* ch2 = new QLabel(QStringLiteral("CH2"));
    ch2->setStyleSheet(QStringLiteral("color: rgb(128,255,255);"));
    strips->addWidget(ch1);
    strips->addWidget(Image1);
    strips->addWidget(ch2);
    strips->addWidget(Image2);
    auto* scale = new QVBoxLayout;
    scale->addWidget(lblMaxdB, 0, Qt::AlignHCenter);
    scale->addWidget(ImageHeatmap, 0, Qt::AlignHCenter);
    scale->addWidget(lblMindB, 0, Qt::AlignHCenter);
    scale->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(strips);
    top->addLayout(scale);
    top->addStretch();

    QGridLayout* grid = m_readouts->grid();
    grid->addWidget(new QLabel(QStringLiteral("MAX")), 0, 4);
    grid->addWidget(cmbFFTRMax, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("MIN")), 1, 4);
    grid->addWidget(cmbFFTRMin, 1, 5);
    grid->addWidget(lblWndFuncName, 2, 5);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(m_chart, 1);
    all->addWidget(m_readouts);

    connect(m_chart, &TFFTChart::cursorsMoved, this, [this] { CurPosCalcFFT(); });
    // activated() comes from the user's choice only, not from setCurrentIndex(). UpdateChartRng
    // can therefore move the selectors without sending rangeSelected back to the settings it came
    // from.
    connect(cmbFFTRMax, &QComboBox::activated, this, [this] { cmbFFTRSelect(); });
    connect(cmbFFTRMin, &QComboBox::activated, this, [this] { cmbFFTRSelect(); });
    Spectrograminit();
    // Needs the chart, both scale labels, the selectors and the readouts, so it runs after all of
    // them exist.
    applyRange();
    lblWndFuncName->setText(cmbWndFunc->currentText());
}

void TfrmSpectro::FormCreate(const TLangFile* file)
{
    if (!file)
        return;
    TWidgetControls controls(this);
    relabel::SetLangSpectrogram(controls, *file);
    // Relabelling changes the entries of the hidden list; the visible label holds a copy of the
    // old text and has to be set again.
    lblWndFuncName->setText(cmbWndFunc->currentText());
}

void TfrmSpectro::Spectrograminit()
{
    m_strips.clear();
    Image1->changed();
    Image2->changed();
}

void TfrmSpectro::applyRange()
{
    m_range.apply(m_iSensor);
    m_chart->setRange(m_range.ddBMinVal, m_range.ddBMaxVal);
    lblMaxdB->setText(cmbFFTRMax->currentText());
    lblMindB->setText(cmbFFTRMin->currentText());
    CurPosCalcFFT();
}

void TfrmSpectro::cmbFFTRSelect()
{
    m_range.select(m_iSensor, cmbFFTRMax->currentIndex(), cmbFFTRMin->currentIndex());
    applyRange();
    // Sent after the range is applied here, so a receiver that reads this window sees the new
    // state. The indexes are those m_range holds after select().
    emit rangeSelected(m_range.idBMaxIdx, m_range.idBMinIdx);
}

void TfrmSpectro::setSensor(int sensor)
{
    m_iSensor = sensor;
    m_chart->setSensor(sensor);
    // The same list positions stand for other values with another sensor, so the lists are
    // refilled before applyRange works out the limits and copies the texts.
    FillFFTRangeLists(cmbFFTRMax, cmbFFTRMin, sensor);
    applyRange();
}

void TfrmSpectro::UpdateChartRng(int windowKind, int maxIdx, int minIdx)
{
    // Stored settings may lie outside the lists: -1 becomes 0, and a too large index becomes the
    // last entry. The clamp needs a non-empty list, which the constructor provides.
    cmbWndFunc->setCurrentIndex(std::clamp(windowKind, 0, cmbWndFunc->count() - 1));
    lblWndFuncName->setText(cmbWndFunc->currentText());
    cmbFFTRMax->setCurrentIndex(std::clamp(maxIdx, 0, kFFTRangeCount - 1));
    cmbFFTRMin->setCurrentIndex(std::clamp(minIdx, 0, kFFTRangeCount - 1));
    m_range.select(m_iSensor, cmbFFTRMax->currentIndex(), cmbFFTRMin->currentIndex());
    applyRange();
}

void TfrmSpectro::CurPosCalcFFT()
{
    m_readouts->showReadouts(m_chart->readouts());
}

void TfrmSpectro::SpectrogramDraw(const TScopeFrame& f, bool running)
{
    // A frame without a valid spectrum adds no row, and chart and strips keep what they show.
    if (!f.bSpectrum || !f.spectrum.bValid)
        return;
    const TFFTArrays& a = f.spectrum.arrays;
    // Bin width in Hz, the sample rate divided by the FFT length. It is set before the spectra so
    // that they are placed on the right frequency axis.
    m_chart->setHzPerBin(timeBase(f.settings.m_iSampRate).sampleRate / kFFTPoints);
    m_chart->setSpectra(a.gFFTdB1, a.gFFTdB2, f.settings.m_iDispWave);
    // The colours follow the chart's current axis (a zoomed axis included).
    m_strips.addRow(a.gFFTdB1, a.gFFTdB2, m_chart->rangeMin(), m_chart->rangeMax(), running,
                    f.settings.m_iDispWave);
    // Repaints are throttled, but rows are not: a frame 5 ms after the last repaint adds its row
    // at once and shows it 10 ms later, with any others added meanwhile.
    Image1->changed();
    Image2->changed();
    CurPosCalcFFT();
}

void TfrmSpectro::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    m_bOpen = true;
    applyRange();
}

void TfrmSpectro::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // Closing alone ends the open state; hide() or minimising sends no close event and leaves
    // isOpen() true.
    m_bOpen = false;
    emit closed();
}

}  // namespace varnelta
