// The pre-trigger mode's controls at their places.
#include "PreTrigTabLayout.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "MainLayout.h"

namespace varnelta::mainwin {

namespace {

// The button starts hidden, so a freshly built panel shows nothing of this mode until its buttons
// are shown on purpose. Without a focus policy, a click leaves the keyboard focus where it was.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect r)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    return b;
}

// Makes one row: a caption 22 high at y and a bar 18 high at y + 2, so the bar sits centred with 2
// pixels above and below. The bar starts at 0, prints no number, and the tab owns both widgets.
QProgressBar* gauge(QWidget* tab, const char* name, const char* caption, int max, int y)
{
    auto* l = new QLabel(QLatin1String(caption), tab);
    l->setObjectName(QLatin1String(name) + QLatin1String("Caption"));
    l->setGeometry(20, y, 150, 22);
    l->setStyleSheet(QStringLiteral("color: rgb(192,192,192);"));
    auto* g = new QProgressBar(tab);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(170, y + 2, 400, 18);
    g->setRange(0, max);
    g->setValue(0);
    g->setTextVisible(false);
    g->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid rgb(128,128,128); background: rgb(32,32,32); }"
                                    "QProgressBar::chunk { background: rgb(0,200,0); }"));
    return g;
}

}  // namespace

void buildPreTrigControls(MainControls& ui, PreTrigControls& c)
{
    // Start and interrupt share one place: the one in use is shown.
    constexpr int px = 652, pw = 95;
    c.btnPreTStart = button(ui.client, "btnPreTStart", QStringLiteral("START"), QRect(px, 14, pw, 28));
    c.btnPreTInterr = button(ui.client, "btnPreTInterr", QStringLiteral("STOP"), QRect(px, 14, pw, 28));
    // START and STOP end at 652 + 95 = 747, so READ OUT at 652 + 102 = 754 leaves a gap of 7
    // pixels.
    c.btnPreTRead = button(ui.client, "btnPreTRead", QStringLiteral("READ OUT"), QRect(px + 102, 14, pw, 28));

    QWidget* tab = ui.tabSheets[kTabPreT];
    // The two notes are looked up, not made: the tab must already hold them under these names,
    // because the loop below uses the pointers as they come.
    c.lblPreTMsg1 = tab->findChild<QLabel*>(QStringLiteral("lblPreTMsg1"));
    c.lblPreTMsg2 = tab->findChild<QLabel*>(QStringLiteral("lblPreTMsg2"));
    for (QLabel* l : {c.lblPreTMsg1, c.lblPreTMsg2}) {
        l->setStyleSheet(QStringLiteral("color: rgb(255,128,0);"));
        l->hide();
    }
    c.Gauge1 = gauge(tab, "Gauge1", "PRE-TRIGGER", 100, 134);
    c.Gauge2 = gauge(tab, "Gauge2", "POST-TRIGGER", 100, 162);
    // The range ends at m_uiMaxIdx of the read-out class instead of 100, so an index can be set
    // without scaling.
    c.GaugePreTrig = gauge(tab, "GaugePreTrig", "READ OUT", TPreTDataGet::m_uiMaxIdx, 190);

    // The status line holds this mode's longest texts ("ACQUISITION (POST)") in full.
    ui.lblMsgUp->resize(kClientWidth - ui.lblMsgUp->x(), ui.lblMsgUp->height());
    ui.lblPreTProgess->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The caution takes the place of the sensor list, which this mode hides.
    ui.lblPreT_Caution->setGeometry(490, 294, 158, 58);
    ui.lblPreT_Caution->setWordWrap(true);
    ui.lblPreT_Caution->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace varnelta::mainwin
