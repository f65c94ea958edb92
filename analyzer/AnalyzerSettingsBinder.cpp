/*
 * Moves the analyzer's state between the window, the playback session and two settings files. For
 * the first file, collect gathers a record and apply spreads one back. For the second, the record
 * m_ex lives on between loading and saving, so keepWindowPosition must run before saveExParam if
 * the main window's current position is to be written.
 */
#include "AnalyzerSettingsBinder.h"

#include "locale/MsgIds.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include "FFTViewer.h"
#include "PlaybackSession.h"
#include "UiServices.h"

namespace varnelta::analyzer {

AnalyzerSettingsControls AnalyzerSettingsControls::of(const Form1Controls& c)
{
    return {c.cmbSpeed, c.Edit2};
}

TAnalyzerSettingsBinder::TAnalyzerSettingsBinder(const AnalyzerSettingsControls& controls, TPlaybackSession& session,
                                                 TMessageBoxes& messages, TAnalyzerSettingsHost host)
    : m_c(controls), m_session(session), m_msg(messages), m_host(std::move(host))
{
}

// ---- "param.vqz" --------------------------------------------------------------------------------

TAnalyzerParam TAnalyzerSettingsBinder::collect() const
{
    TAnalyzerParam rec;
    rec.m_LocaleKind = m_host.localeKind();
    rec.CurPos = m_host.cursors();
    rec.CursorCH = m_host.cursorChannel();
    rec.TrigCH = m_session.search().channel();
    rec.TrigModeKind = m_session.search().mode();
    rec.TrigSerchFg = m_session.searchOn();
    rec.TrigDispFg = m_trigDispFg;
    rec.speedIndex = m_c.cmbSpeed->currentIndex();
    if (m_host.pointDetector) rec.speedIndex = 0;  // no playback: the speed line is written "0"
    rec.TrigCount = m_session.search().counterLimit();
    rec.TrigKind = m_session.search().edge();
    const std::array<bool, 2> shown = m_host.displayed();
    rec.dispCH1 = shown[0];
    rec.dispCH2 = shown[1];
    return rec;
}

void TAnalyzerSettingsBinder::apply(const TAnalyzerParam& rec)
{
    // The host hands out its cursor positions by reference, so this assignment changes the
    // window's own values.
    m_host.cursors() = rec.CurPos;
    m_session.setTriggerChannel(rec.TrigCH);
    m_session.setTriggerMode(rec.TrigModeKind);
    m_session.setTriggerEdge(rec.TrigKind);
    m_trigDispFg = rec.TrigDispFg;
    // Trigger search is always off after the start, whatever line 15 says.
    if (m_session.searchOn()) m_session.setSearchOn(false);
    {
        // Signals are blocked so that setting the box does not run its change handlers in the
        // middle of the restore; the session is told explicitly below.
        const QSignalBlocker block(m_c.cmbSpeed);
        m_c.cmbSpeed->setCurrentIndex(rec.speedIndex);
    }
    // Read back from the box, not from the record, so the session gets the row the box really
    // took.
    m_session.setSpeedIndex(m_c.cmbSpeed->currentIndex());
    // The session takes the counter as text, and Edit2 shows what it returns, so the field and the
    // session agree.
    m_c.Edit2->setText(m_session.applyCounterText(QString::number(rec.TrigCount)));
    m_host.setDisplayed({rec.dispCH1, rec.dispCH2});
    m_host.selectCursorChannel(rec.CursorCH);
    m_host.updateControls();
}

bool TAnalyzerSettingsBinder::loadParam()
{
    TAnalyzerParam rec = collect();
    const TAnalyzerParamLoad r = ::varnelta::LoadParamFile(m_host.paramPath, rec);
    if (!r.ok) {
        m_msg.SendErrMsg(r.errMsg);
        return false;
    }
    // A missing file is no failure: the window keeps its present state and the result is still
    // true. False is returned only after an error message has been sent.
    if (r.fileFound) apply(rec);
    return true;
}

void TAnalyzerSettingsBinder::saveParam()
{
    TAnalyzerParam rec = collect();
    const PrmMessage m = ::varnelta::SaveParamFile(m_host.paramPath, rec);
    // The record comes back clamped into the knobs' travel; the window keeps those values.
    m_host.cursors() = rec.CurPos;
    if (m.kind != PrmMessage::Kind::None) m_msg.SendAlertMsg(m.id, m.detail);
}

// ---- "ex_param.vqz" -----------------------------------------------------------------------------

bool TAnalyzerSettingsBinder::loadExParam()
{
    QWidget* w = m_host.window;
    // The position checks and the centring use the size the fixed layout gives the window.
    w->adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
    const TAnalyzerScreen s{avail.width(), avail.height(), w->frameGeometry().width()};
    const bool found = ::varnelta::LoadExParamFile(m_host.exParamPath, s, m_ex);
    if (found) {
        w->move(m_ex.MainLeft, m_ex.MainTop);
    } else {
        const QSize size = w->frameGeometry().size();
        // Centres the window when no positions were found: a 1000 x 700 frame on a 1280 x 1024
        // screen at the origin goes to (140, 162).
        w->move(avail.x() + (avail.width() - size.width()) / 2, avail.y() + (avail.height() - size.height()) / 2);
    }
    m_host.restoreSensor(int(m_ex.deviceIndex));
    // Runs with or without a file, and found tells the viewer which case it is; the X-Y viewer is
    // moved only when positions were read.
    m_host.fftViewer->applyExParam(m_ex, found);
    if (found) m_host.xyViewer->move(m_ex.XYLeft, m_ex.XYTop);
    return found;
}

void TAnalyzerSettingsBinder::saveExParam()
{
    // Only the sensor, the FFT viewer's values and the X-Y position are refreshed here; MainLeft
    // and MainTop are written as m_ex holds them.
    m_ex.deviceIndex = m_host.sensor();
    m_host.fftViewer->storeExParam(m_ex);
    m_ex.XYLeft = m_host.xyViewer->x();
    m_ex.XYTop = m_host.xyViewer->y();
    QString error;
    // A failed write is said like the settings file's own (the previous file stays whole).
    if (!::varnelta::SaveExParamFile(m_host.exParamPath, m_ex, &error))
        m_msg.SendAlertMsg(MsgIds::SettingsHeldAtExit, error);
}

void TAnalyzerSettingsBinder::keepWindowPosition()
{
    m_ex.MainLeft = m_host.window->x();
    m_ex.MainTop = m_host.window->y();
}

}  // namespace varnelta::analyzer
