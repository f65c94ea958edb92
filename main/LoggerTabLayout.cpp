// The "Data Logger" tab's controls at their places, and the logging-pattern icons.
#include "LoggerTabLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include "LoggerSettings.h"

#include <tuple>

namespace varnelta::mainwin {

namespace {

template <class T>
T* named(T* w, const char* name, QRect r)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect r, const QColor& colour = Qt::white)
{
    auto* l = named(new QLabel(text, parent), name, r);
    setTextColour(l, colour);
    return l;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, QRect r)
{
    auto* c = named(new QComboBox(parent), name, r);
    c->addItems(items);
    return c;
}

// Starts at "1", so a time edit is not empty before the model's values arrive. QLineEdit applies
// the length limit to text set by code as well as to typing, so a longer string is cut.
QLineEdit* timeEdit(QWidget* parent, const char* name, QRect r)
{
    auto* e = named(new QLineEdit(QStringLiteral("1"), parent), name, r);
    e->setMaxLength(kTimeEditMaxLength);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text, QRect r)
{
    auto* c = named(new QCheckBox(text, parent), name, r);
    setTextColour(c, Qt::white);
    return c;
}

// Fills one trigger group; `start` picks the object names, and the layout is the same for both.
// Positions are relative to the group box, so moving `r` moves the whole group.
void buildGroup(QWidget* tab, LoggerControls::Group& g, bool start, QRect r)
{
    g.grp = named(new QGroupBox(start ? QStringLiteral("Start trigger") : QStringLiteral("End trigger"), tab),
                  start ? "grpDAQTSta" : "grpDAQTEnd", r);
    QWidget* p = g.grp;
    g.lblCH = label(p, start ? "Label30" : "Label28", QStringLiteral("Trigger CH"), QRect(12, 24, 84, 22));
    g.cmbCH = combo(p, start ? "cmbStartTCH" : "cmbStopTCH",
                    {QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("EXT")}, QRect(100, 22, 80, 24));
    // Index 0 is rise, 1 is fall and 2 is both, in the names, the texts and btnEdge alike; the
    // three orders must change together.
    static const char* const kStart[3] = {"btnstaTRise", "btnstaTFall", "btnstaTBoth"};
    static const char* const kStop[3] = {"btnstoTRise", "btnstoTFall", "btnstoTBoth"};
    static const char* const kText[3] = {"RISE", "FALL", "BOTH"};
    for (int i = 0; i < 3; ++i) {
        // Buttons are 54 wide on a pitch of 58, so they start at x = 12, 70 and 128. Qt does not
        // make checkable push buttons exclusive by itself; releasing the other two is left to the
        // code that handles a click.
        auto* b = named(new QPushButton(QLatin1String(kText[i]), p), start ? kStart[i] : kStop[i],
                        QRect(12 + i * 58, 56, 54, 26));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        g.btnEdge[i] = b;
    }
    g.lblEdge = label(p, start ? "lblTrigStaK" : "lblTrigStoK", QStringLiteral("----"), QRect(196, 58, 80, 22));
    g.lblLevel = label(p, start ? "lblTStartVal" : "lblTStopVal", QString(), QRect(12, 90, 160, 22));
    g.lblLimit = label(p, start ? "Label29" : "Label22", QStringLiteral("Time Limit"), QRect(34, 124, 120, 22));
    // The box has no text of its own: lblLimit to its right is the caption, and a click on that
    // label does not toggle the box.
    g.chkLimit = check(p, start ? "ChkSetStaLimit" : "ChkSetStoLimit", QString(), QRect(12, 126, 20, 20));
    g.txtLimit = timeEdit(p, start ? "txtMeasTimeSta" : "txtMeasTimeSto", QRect(12, 152, 96, 24));
    // This list has no "ms", unlike cmbMeasTimeU. Index 1 therefore means minutes here but seconds
    // there, and code that turns an index into a factor must know which list it came from.
    g.cmbLimitU = combo(p, start ? "cmbStaLimTimeU" : "cmbStoLimTimeU",
                        {QStringLiteral("sec"), QStringLiteral("min"), QStringLiteral("hour")}, QRect(114, 152, 70, 24));
    if (!start) {
        // The stop trigger has no waiting limit of its own: its controls are never shown.
        for (QWidget* w : std::initializer_list<QWidget*>{g.lblLimit, g.chkLimit, g.txtLimit, g.cmbLimitU}) w->hide();
    }
}

}  // namespace

// Replaces the widget's whole style sheet, so anything set there earlier is lost. The colour goes
// in as "#rrggbb", for example kLogSkyBlue as #a6caf0; an alpha value would be dropped.
void setTextColour(QWidget* w, const QColor& c)
{
    // A group box needs the QGroupBox selector: a bare "color" rule would also reach the labels
    // and buttons inside it and override their own look.
    if (qobject_cast<QGroupBox*>(w))
        w->setStyleSheet(QStringLiteral("QGroupBox { color: %1; border: 1px solid %1; margin-top: 8px; }"
                                        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }")
                             .arg(c.name()));
    else
        w->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}

QList<QIcon> MakeDAQPatIcon()
{
    QList<QIcon> icons;
    for (const QColor& c : {kLogYellow, kLogSkyBlue, kLogFuchsia, kLogLime}) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        // QRect built from two points includes both corners, so (2, 2) to (13, 13) is a square of
        // 12 x 12 pixels with a margin of 2 on each side.
        p.fillRect(QRect(QPoint(2, 2), QPoint(13, 13)), c);
        // The painter must let go of the pixmap before the icon takes its copy.
        p.end();
        icons << QIcon(pm);
    }
    return icons;
}

void buildLoggerTab(QWidget* tab, QWidget* panel, LoggerControls& c)
{
    // The record and interrupt buttons take the place of the oscilloscope's run and stop buttons.
    constexpr int px = 652, pw = 95;
    // px, pw and the step of 102 repeat the numbers of btnRun and btnStop in buildMainControls; a
    // change there has to be made here too.
    for (auto [button, name, text, x] : {std::tuple{&c.btnRec, "btnRec", "REC", px},
                                         std::tuple{&c.btnLogStop, "btnLogStop", "STOP", px + 102}}) {
        auto* b = named(new QPushButton(QLatin1String(text), panel), name, QRect(x, 14, pw, 28));
        // A click leaves the keyboard focus where it was, so a time edit being typed in gets no
        // FocusOut from it.
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        *button = b;
    }

    label(tab, "Label2", QStringLiteral("Logging pattern"), QRect(12, 6, 200, 20));
    // Built-in item texts; a language file replaces them.
    c.cmbDAQPat = combo(tab, "cmbDAQPat",
                        {QStringLiteral("開始・停止トリガなし"), QStringLiteral("開始トリガあり"),
                         QStringLiteral("停止トリガあり"), QStringLiteral("開始・停止トリガあり")},
                        QRect(12, 26, 210, 24));
    label(tab, "Label13", QStringLiteral("Trigger configuration"), QRect(12, 56, 200, 20));
    c.cmbTrigSet = combo(tab, "cmbTrigSet", {QStringLiteral("測定開始トリガ"), QStringLiteral("測定停止トリガ")},
                         QRect(12, 76, 210, 24));
    label(tab, "Label6", QStringLiteral("Measurement time"), QRect(12, 106, 200, 20));
    c.txtMeasTime = timeEdit(tab, "txtMeasTime", QRect(12, 126, 110, 24));
    c.cmbMeasTimeU = combo(tab, "cmbMeasTimeU",
                           {QStringLiteral("ms"), QStringLiteral("sec"), QStringLiteral("min"), QStringLiteral("hour")},
                           QRect(128, 126, 70, 24));
    c.chkRepMode = check(tab, "chkRepMode", QStringLiteral("Repetition mode"), QRect(12, 158, 200, 22));
    c.lblLogStartT = label(tab, "lblLogStartT", QStringLiteral("Start"), QRect(12, 186, 46, 20), kLogSilver);
    c.lblLogStartV = label(tab, "lblLogStartV", QString(), QRect(58, 186, 180, 20), kLogSilver);
    c.lblLogEndT = label(tab, "lblLogEndT", QStringLiteral("End"), QRect(12, 206, 46, 20), kLogSilver);
    c.lblLogEndV = label(tab, "lblLogEndV", QString(), QRect(58, 206, 180, 20), kLogSilver);
    for (QLabel* l : {c.lblLogStartT, c.lblLogStartV, c.lblLogEndT, c.lblLogEndV}) l->hide();
    c.lblLogProgress = label(tab, "lblLogProgress", QString(), QRect(250, 208, 290, 18), kLogSilver);
    c.lblLogProgress->hide();
    c.GaugeLog = new QProgressBar(tab);
    c.GaugeLog->setObjectName(QStringLiteral("GaugeLog"));
    c.GaugeLog->setGeometry(552, 210, 290, 14);
    // The gauge counts in thousandths of the expected size: a quarter done is 250.
    c.GaugeLog->setRange(0, 1000);
    c.GaugeLog->setTextVisible(false);
    c.GaugeLog->hide();

    buildGroup(tab, c.grp[0], true, QRect(250, 4, 290, 200));
    buildGroup(tab, c.grp[1], false, QRect(552, 4, 290, 200));
}

}  // namespace varnelta::mainwin
