#include "PointDetectorLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include "KnobImage.h"

namespace varnelta::analyzer {

namespace {

constexpr int kPdClientWidth = 1109;
constexpr int kPdClientHeight = 538;
// Everything below the slider moves up by the height the hidden time labels and slider took.
constexpr int kPdLowerPanelsTop = 340;
constexpr int kPdShift = kClientHeight - kPdClientHeight;

}  // namespace

void layoutPointDetector(Form1Controls& c)
{
    QWidget* client = c.client;
    client->setFixedSize(kPdClientWidth, kPdClientHeight);
    for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->y() >= kPdLowerPanelsTop) w->move(w->x(), w->y() - kPdShift);
    const int wider = kPdClientWidth - kClientWidth;
    c.pnlSetting->resize(kPdClientWidth, c.pnlSetting->height());
    c.StatusBar1->resize(kPdClientWidth, c.StatusBar1->height());
    c.StatText->resize(c.StatText->width() + wider, c.StatText->height());
    c.PageControl1->resize(c.PageControl1->width() + wider, c.PageControl1->height());
}

void hidePlaybackForPointDetector(Form1Controls& c)
{
    // No playback, no trigger search: their panels, the time labels, the slider and the trigger
    // knob exist but are never shown.
    if (auto* w = c.client->findChild<QWidget*>(QStringLiteral("pnlTrigSearch"))) w->hide();
    for (QWidget* w : {static_cast<QWidget*>(c.btnRunStop), static_cast<QWidget*>(c.btnPlayFin),
                       static_cast<QWidget*>(c.cmbSpeed), static_cast<QWidget*>(c.Label1),
                       static_cast<QWidget*>(c.TrackBar1), static_cast<QWidget*>(c.TrackBar1Sel),
                       static_cast<QWidget*>(c.imgTrig)})
        w->hide();
    for (QLabel* l : c.lblTime) l->hide();
    // No running average: the AVG captions and values are not shown.
    for (const char* name : {"LabelAvg1", "LabelAvg2"})
        if (auto* w = c.client->findChild<QWidget*>(QLatin1String(name))) w->hide();
    for (auto& ch : c.lblMeas) ch[kMeasAvg]->hide();
}

void keepPlaybackOffForPointDetector(Form1Controls& c)
{
    // One screen, nothing to play: the playback controls and time labels stay off.
    c.btnRunStop->setEnabled(false);
    c.btnPlayFin->setEnabled(false);
    c.cmbSpeed->setEnabled(false);
    c.TrackBar1->setEnabled(false);
    for (QLabel* l : c.lblTime) l->hide();
    for (auto& ch : c.lblMeas) ch[kMeasAvg]->hide();
}

}  // namespace varnelta::analyzer
