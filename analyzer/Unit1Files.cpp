// The analyzer window's settings files ("param.vqz" / "ex_param.vqz" or the Point Detector's
// names from the program record), its start-up and shutdown steps and File > "CSV Output". The
// files' rules (lines, clamps, held and damaged files, position checks, the CSV text) are
// core/playback's; this file moves values between the controls and those records.
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

#include "AnalyzerCsv.h"
#include "FFTViewer.h"
#include "AppPath.h"
#include "ExportBinder.h"
#include "FileDialogs.h"
#include "UiServices.h"

namespace varnelta::analyzer {

QString TForm1::paramFilePath() const
{
    return m_programFolder + m_prog.paramFile;
}

QString TForm1::exParamFilePath() const
{
    return m_programFolder + m_prog.exParamFile;
}

// ---- "param.vqz" --------------------------------------------------------------------------------

TAnalyzerParam TForm1::collectParam()
{
    TAnalyzerParam rec;
    rec.m_LocaleKind = localeKind();
    rec.CurPos = curPos();
    rec.CursorCH = cursorChannel();
    rec.TrigCH = m_session.search().channel();
    rec.TrigModeKind = m_session.search().mode();
    rec.TrigSerchFg = m_session.searchOn();
    rec.TrigDispFg = m_bTrigDispFg;
    rec.speedIndex = m_c.cmbSpeed->currentIndex();
    if (isPointDetector()) rec.speedIndex = 0;  // no playback: the speed line is written "0"
    rec.TrigCount = m_session.search().counterLimit();
    rec.TrigKind = m_session.search().edge();
    rec.dispCH1 = dispstatus.CH1;
    rec.dispCH2 = dispstatus.CH2;
    return rec;
}

void TForm1::applyParam(const TAnalyzerParam& rec)
{
    curPos() = rec.CurPos;
    m_session.setTriggerChannel(rec.TrigCH);
    m_session.setTriggerMode(rec.TrigModeKind);
    m_session.setTriggerEdge(rec.TrigKind);
    m_bTrigDispFg = rec.TrigDispFg;
    // Trigger search is always off after the start, whatever line 15 says.
    if (m_session.searchOn()) m_session.setSearchOn(false);
    {
        const QSignalBlocker block(m_c.cmbSpeed);
        m_c.cmbSpeed->setCurrentIndex(rec.speedIndex);
    }
    m_session.setSpeedIndex(m_c.cmbSpeed->currentIndex());
    m_c.Edit2->setText(m_session.applyCounterText(QString::number(rec.TrigCount)));
    dispstatus = {rec.dispCH1, rec.dispCH2};
    cmbCursorSelect(rec.CursorCH);
    UpDateCtrls();
}

bool TForm1::LoadParamFile()
{
    TAnalyzerParam rec = collectParam();
    const TAnalyzerParamLoad r = ::varnelta::LoadParamFile(paramFilePath(), rec);
    if (!r.ok) {
        m_msg->SendErrMsg(r.errMsg);
        return false;
    }
    if (r.fileFound) applyParam(rec);
    return true;
}

void TForm1::SaveParamFile()
{
    TAnalyzerParam rec = collectParam();
    const PrmMessage m = ::varnelta::SaveParamFile(paramFilePath(), rec);
    // The record comes back clamped into the knobs' travel; the window keeps those values.
    curPos() = rec.CurPos;
    if (m.kind != PrmMessage::Kind::None) m_msg->SendAlertMsg(m.id, m.detail);
}

// ---- "ex_param.vqz" -----------------------------------------------------------------------------

bool TForm1::LoadExParamFile()
{
    // The position checks and the centring use the size the fixed layout gives the window.
    adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
    const TAnalyzerScreen s{avail.width(), avail.height(), frameGeometry().width()};
    const bool found = ::varnelta::LoadExParamFile(exParamFilePath(), s, m_ex);
    if (found) {
        move(m_ex.MainLeft, m_ex.MainTop);
    } else {
        const QSize size = frameGeometry().size();
        move(avail.x() + (avail.width() - size.width()) / 2, avail.y() + (avail.height() - size.height()) / 2);
    }
    m_iSensor = std::clamp(int(m_ex.deviceIndex), 0, kAnalyzerSensorCount - 1);
    {
        const QSignalBlocker block(m_c.cmbAttachedSensor);
        m_c.cmbAttachedSensor->setCurrentIndex(m_iSensor);
    }
    m_c.lblAttachedSensor->setText(m_c.cmbAttachedSensor->currentText());
    return found;
}

void TForm1::SaveExParamFile()
{
    m_ex.deviceIndex = m_iSensor;
    m_fftViewer->storeExParam(m_ex);
    m_ex.XYLeft = xyViewer()->x();
    m_ex.XYTop = xyViewer()->y();
    QString error;
    if (!::varnelta::SaveExParamFile(exParamFilePath(), m_ex, &error))
        qWarning("%s not written: %s", qPrintable(exParamFilePath()), qPrintable(error));
}

// ---- start-up and shutdown ----------------------------------------------------------------------

void TForm1::FormClose()
{
    if (m_bFormClosed) return;
    m_bFormClosed = true;
    Edit2Exit();
    // Playback and any search end before anything else: no step may run after the stream closes.
    abortRun();
    if (m_bStartOk && m_bFormCreated && !m_programFolder.isEmpty()) SaveParamFile();
    // The viewers close with the main window; their positions and choices are kept for
    // "ex_param.vqz".
    if (m_fftViewer->isVisible()) m_fftViewer->close();
    if (xyViewer()->isVisible()) xyViewer()->close();
    if (m_bStartOk) {
        m_ex.MainLeft = x();
        m_ex.MainTop = y();
    }
}

void TForm1::FormDestroy()
{
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    if (m_bFormCreated && m_bStartOk && !m_programFolder.isEmpty()) SaveExParamFile();
    m_session.close();
}

void TForm1::mnuExitClick()
{
    close();
}

// ---- CSV output ---------------------------------------------------------------------------------

void TForm1::mnuCSVClick()
{
    if (!m_bFileLoaded) return;
    abortRun();
    const FileDialogSpec spec = SaveDlgBoxInit(kSaveCSV, [this](const QString& id) { return LookupMsg(id); });
    const std::optional<QString> chosen = m_uiSvc.fileDialog(spec);
    if (!chosen || chosen->isEmpty()) return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");

    const int dispWave = m_c.mnuDispCh1->isChecked() ? 0 : m_c.mnuDispCh2->isChecked() ? 1
                       : m_c.mnuDispBoth->isChecked() ? 2 : -1;
    // No Waveform item checked: nothing to write and nothing to report.
    if (dispWave < 0) return;
    const TAnalyzerCsvInput in = analyzerCsvInput(m_rec, m_iSensor, zelk72dataView, dispWave, currentSpectra());
    const TOutputResult r = WriteCsvFile(path, in, m_rec.path());
    if (r.ok()) {
        SendMsgBox(MsgIds::CsvWritten, MsgIcon::Information);
    } else {
        // Held, refused as the recording itself, or not written: the error alone, never the
        // completion message.
        m_msg->SendErrMsg(MsgIds::CsvFileHeld, r.error);
    }
}

// ---- Export of the recording (ExportBinder) -----------------------------------------------------

void TForm1::bindExportCommands()
{
    if (isPointDetector() || m_export) return;
    TExportView v;
    v.window = this;
    v.stopPlayback = [this] { abortRun(); };
    v.recording = [this]() -> const TAnalyzerRecording* { return m_bFileLoaded && m_rec.isOpen() ? &m_rec : nullptr; };
    v.screenOffset = [this] { return m_iViewOffset; };
    v.cursorColumns = [this] {
        const auto& c = curPos()[size_t(std::clamp(cursorChannel(), 0, 1))];
        return std::pair<int, int>{c[kCurX1], c[kCurX2]};
    };
    v.channels = [this] {
        if (dispstatus.CH1 && !dispstatus.CH2) return ExportChannels::Ch1;
        if (dispstatus.CH2 && !dispstatus.CH1) return ExportChannels::Ch2;
        return ExportChannels::Both;
    };
    v.sensor = [this] { return m_iSensor; };
    m_export = new TExportBinder(std::move(v), m_uiSvc, [this](const QString& id) { return LookupMsg(id); },
                                 m_prog.captionId, m_c.mnuCSV, this);
}

void TForm1::bindFileCommands()
{
    connect(m_c.mnuCSV, &QAction::triggered, this, [this] { mnuCSVClick(); });
}

}  // namespace varnelta::analyzer
