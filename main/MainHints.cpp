/*
 * Shows a control's hint in the status bar while the mouse is over it and filters input for the
 * main window. installHints stores a message id on each listed control it finds by object name,
 * and eventFilter turns that id into text when the mouse enters. The text, the suffix and the
 * handling of time edits come from the hooks, so this code needs no knowledge of the logger tab.
 * installHints must run after the controls have been built, since it can only find those that
 * exist.
 */
#include "MainHints.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "AcquisitionCycle.h"
#include "MainLayout.h"
#include "locale/MsgIds.h"

namespace varnelta::mainwin {

namespace {

// The control's object name and the message shown for it. Several controls may share one message,
// as the rise buttons of the scope and of both logger trigger groups do.
struct HintEntry {
    const char* control;
    TMsgId msgId;
};

// Controls that show a hint in the status bar while the mouse is over them.
const HintEntry kHints[] = {
    {"btnRun", MsgIds::ScopeRun},                    {"btnStop", MsgIds::ScopeStop},
    {"btnAutoScale", MsgIds::HintAutoScale},         {"btnCal", MsgIds::HintCalibration},
    {"btnSnap", MsgIds::HintSnapshot},               {"btnCSV", MsgIds::HintCsv},
    {"btnExp", MsgIds::HintSettingsExport},          {"btnImp", MsgIds::HintSettingsImport},
    {"btnRise", MsgIds::EdgeRise},                   {"btnstaTRise", MsgIds::EdgeRise},
    {"btnstoTRise", MsgIds::EdgeRise},               {"btnFall", MsgIds::EdgeFall},
    {"btnstaTFall", MsgIds::EdgeFall},               {"btnstoTFall", MsgIds::EdgeFall},
    {"btnBoth", MsgIds::EdgeBoth},                   {"btnstaTBoth", MsgIds::EdgeBoth},
    {"btnstoTBoth", MsgIds::EdgeBoth},               {"ImgCAL", MsgIds::HintCalPort},
    {"cmbCh1V", MsgIds::HintVoltageRange},           {"cmbCh2V", MsgIds::HintVoltageRange},
    {"cmbProbeScale1", MsgIds::HintProbeRatio},      {"cmbProbeScale2", MsgIds::HintProbeRatio},
    {"cmbACDC1", MsgIds::HintCoupling},              {"cmbACDC2", MsgIds::HintCoupling},
    {"cmbSamp", MsgIds::HintSamplingRate},           {"cmbTrigCH", MsgIds::HintTriggerChannel},
    {"cmbTrigKind", MsgIds::HintTriggerMode},        {"cmbCurDispCH", MsgIds::HintCursorChannel},
    {"cmbCurDispPat", MsgIds::HintCursorItem},       {"cmbAttachSensor", MsgIds::SelectProbeOrSensor},
    {"btnRec", MsgIds::MeasurementStarted},          {"btnLogStop", MsgIds::MeasurementInterrupted},
    {"cmbLogSamp", MsgIds::HintSamplingTime},        {"txtMeasTime", MsgIds::HintMaxMeasurementTime},
    {"txtMeasTimeSta", MsgIds::HintTriggerWaitLimit}, {"txtMeasTimeSto", MsgIds::HintTriggerWaitLimit},
    {"btnPreTRead", MsgIds::ReadoutInProgress},      {"btnPreTStart", MsgIds::PreTrigStarted},
    {"btnPreTInterr", MsgIds::PreTrigStopped},       {"btnAdjStart", MsgIds::AdjustStarted},
    {"btnAdjEnd", MsgIds::AdjustInterrupted},
};

QPixmap hintIcon(bool on)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(255, 200, 0) : QColor(150, 150, 150));
    p.drawEllipse(2, 2, 12, 12);
    if (on) {
        p.setPen(Qt::black);
        p.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("i"));
    }
    return pm;
}

}  // namespace

HintControls HintControls::of(const MainControls& ui)
{
    HintControls c;
    c.client = ui.client;
    c.Statbar = ui.Statbar;
    c.StatIcon = ui.StatIcon;
    c.StatText = ui.StatText;
    return c;
}

// The cycle is kept by reference and must outlive this object; the control pointers and the hooks
// are held as members.
TMainHints::TMainHints(const HintControls& c, const TAcquisitionCycle& cycle, HintHooks hooks, QObject* parent)
    : QObject(parent), m_c(c), m_cycle(cycle), m_hooks(std::move(hooks))
{
}

// Switching off also clears the text, while switching on leaves it for propHintStr to set. The
// repaint is immediate, so the icon changes without waiting for the event loop.
void TMainHints::propObjHint(bool on)
{
    m_c.StatIcon->setPixmap(hintIcon(on));
    if (!on) m_c.StatText->clear();
    m_c.Statbar->repaint();
}

void TMainHints::propHintStr(const QString& text)
{
    m_c.StatText->setText(text);
}

void TMainHints::installHints()
{
    QWidget* window = m_c.client->window();
    for (const HintEntry& h : kHints) {
        // The search goes through all levels below the window, so it also reaches sheets that
        // showTabs has taken out of the tab bar. A name that is not found is skipped.
        if (QWidget* w = window->findChild<QWidget*>(QLatin1String(h.control))) {
            w->setProperty("hintMsgId", h.msgId.toString());
            w->installEventFilter(this);
        }
    }
    propObjHint(false);
}

// Returning true stops the event before the control sees it. Enter, Leave and FocusOut are passed
// on, because the widgets need them for their own hover and focus state.
bool TMainHints::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        const QVariant id = watched->property("hintMsgId");
        if (id.isValid() && watched->isWidgetType()) {
            if (e->type() == QEvent::Enter) {
                propObjHint(true);
                const QString suffix = m_hooks.hintSuffix ? m_hooks.hintSuffix(watched) : QString();
                // The text is looked up on each entry rather than stored, so a changed message
                // table or changed limits show the next time the mouse enters.
                propHintStr(m_hooks.lookup(id.toString()) + suffix);
            } else {
                propObjHint(false);
            }
        }
        break;
    }
    case QEvent::KeyPress: {
        // Keys do nothing while a user command runs; Escape never closes or cancels anything here.
        auto* k = static_cast<QKeyEvent*>(e);
        // The widget test must come first, as it makes the cast valid. Keys for other top-level
        // windows, such as dialogs, are not blocked by this condition.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_c.client->window() &&
            (m_cycle.uiBusy() || k->key() == Qt::Key_Escape || k->key() == Qt::Key_F1 || k->key() == Qt::Key_Help))
            return true;
        // Asked only after the busy check, so a time edit in this window takes no digits while a
        // command runs.
        if (m_hooks.editEvent && m_hooks.editEvent(watched, e)) return true;
        break;
    }
    case QEvent::FocusOut:
        // The hook's answer is ignored: an edit that never received its FocusOut would go on
        // behaving as if it had the focus.
        if (m_hooks.editEvent) m_hooks.editEvent(watched, e);
        break;
    case QEvent::NonClientAreaMouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) return true;
        break;
    }
    case QEvent::WhatsThis:
    case QEvent::QueryWhatsThis:
        return true;  // no help system
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace varnelta::mainwin
