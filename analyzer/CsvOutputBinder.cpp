/*
 * Takes the menu click from the save dialog to the written file and its message. Each check before
 * the write returns silently, so only an attempted write is reported. Recording, sensor and screen
 * are read after the dialog closes, so the file holds what is on display at that point.
 */
#include "CsvOutputBinder.h"

#include <QAction>
#include <QFileInfo>

#include "AnalyzerCsv.h"
#include "FileDialogs.h"
#include "locale/MsgIds.h"

namespace varnelta::analyzer {

CsvOutputControls CsvOutputControls::of(const Form1Controls& c)
{
    return {c.mnuCSV, c.mnuDispCh1, c.mnuDispCh2, c.mnuDispBoth};
}

TCsvOutputBinder::TCsvOutputBinder(const CsvOutputControls& controls, TUiServices& ui, TMessageBoxes& messages,
                                   MsgLookup lookup, TCsvOutputHost host)
    : m_c(controls), m_ui(ui), m_msg(messages), m_lookup(std::move(lookup)), m_host(std::move(host))
{
}

void TCsvOutputBinder::click()
{
    if (!m_host.fileLoaded()) return;
    m_host.stopPlayback();
    const FileDialogSpec spec = SaveDlgBoxInit(kSaveCSV, m_lookup);
    const std::optional<QString> chosen = m_ui.fileDialog(spec);
    if (!chosen || chosen->isEmpty()) return;
    QString path = *chosen;
    // "data" becomes "data.csv", while a name that has a suffix, such as "data.txt", stays as
    // typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");

    // Channel 1 gives 0, channel 2 gives 1 and both give 2; the first checked item in this order
    // decides.
    const int dispWave = m_c.mnuDispCh1->isChecked() ? 0 : m_c.mnuDispCh2->isChecked() ? 1
                       : m_c.mnuDispBoth->isChecked() ? 2 : -1;
    // No Waveform item checked: nothing to write and nothing to report.
    if (dispWave < 0) return;
    const TAnalyzerRecording& rec = m_host.recording();
    const TAnalyzerCsvInput in = analyzerCsvInput(rec, m_host.sensor(), m_host.viewScreen(), dispWave, m_host.spectra());
    const TOutputResult r = WriteCsvFile(path, in, rec.path());
    if (r.ok()) {
        m_msg.SendMsg(MsgIcon::Information, MsgIds::CsvWritten);
    } else {
        // Held, refused as the recording itself, or not written: the error alone, never the
        // completion message.
        m_msg.SendErrMsg(MsgIds::CsvFileHeld, r.error);
    }
}

}  // namespace varnelta::analyzer
