/*
 * Moves settings between a record, the running program and a file, and answers the export and
 * import buttons. Start-up loading and import both read a record, keep it in m_prm and pass it to
 * applyPrmRecord, which spreads it over the settings, knobs, view and logger before the widgets
 * are updated. Export goes the other way through collectPrmRecord. Both button handlers hold the
 * cycle's busy flag and keep its G timer off while they work. The restoreAnalysis and
 * beforeCollect hooks may be empty; the others are called unchecked and must be set.
 */
#include "SettingsFileBinder.h"

#include <QPushButton>

#include "AcquisitionCycle.h"
#include "FileDialogs.h"
#include "LoggerSettings.h"
#include "MainServices.h"
#include "PrmExchange.h"
#include "PrmMainMap.h"
#include "ScopeScreen.h"
#include "MainLayout.h"
#include "ScopeSettingsBinder.h"

namespace varnelta::mainwin {

SettingsFileControls SettingsFileControls::of(const MainControls& ui)
{
    SettingsFileControls c;
    c.btnExp = ui.btnExp;
    c.btnImp = ui.btnImp;
    c.btnSnap = ui.btnSnap;
    c.btnCSV = ui.btnCSV;
    return c;
}

TSettingsFileBinder::TSettingsFileBinder(const SettingsFileControls& c, MainServices& svc, TAcquisitionCycle& cycle,
                                         TScopeScreen& screen, TMainViewPrm& view, TLoggerSettings& log,
                                         TScopeSettingsBinder& selectors, SettingsFileHooks hooks)
    : m_c(c),
      m_svc(svc),
      m_cycle(cycle),
      m_screen(screen),
      m_view(view),
      m_log(log),
      m_selectors(selectors),
      m_hooks(std::move(hooks))
{
    QObject::connect(m_c.btnExp, &QPushButton::clicked, m_c.btnExp, [this] { btnExpClick(); });
    QObject::connect(m_c.btnImp, &QPushButton::clicked, m_c.btnImp, [this] { btnImpClick(); });
}

void TSettingsFileBinder::applyPrmRecord(const TPrmRecord& r, bool takeLanguage)
{
    TScopeSettings& set = m_cycle.settings();
    // The free function has to run first, because the lines below read what it put into set and
    // m_view. It needs the qualifier, since the plain name would find this member.
    varnelta::applyPrmRecord(r, set, m_screen.knobs(), m_view, m_log, takeLanguage);
    if (m_hooks.restoreAnalysis) m_hooks.restoreAnalysis(r);
    m_cycle.setAutoMeasure(m_view.m_iAutoMeasure);
    m_cycle.setAutoMeasureBackup(m_view.m_iAutoMeasureBk);
    m_selectors.applyRollToKnob(set.m_bRollMode ? RollChange::Enter : RollChange::Leave);
    m_screen.syncKnobs();
    m_hooks.settingsChanged();
}

TPrmRecord TSettingsFileBinder::collectPrmRecord()
{
    // Runs before the collecting call so that whatever the hook writes into m_prm, the view or the
    // logger settings is part of the record built next.
    if (m_hooks.beforeCollect) m_hooks.beforeCollect(m_prm);
    return varnelta::collectPrmRecord(m_prm, m_cycle.settings(), m_screen.knobs(), m_view, m_log);
}

bool TSettingsFileBinder::LoadPrmFile(const QString& path)
{
    m_selectors.refillTimeBaseList();
    TPrmRecord lines;
    PrmReadOptions opt;
    opt.superUser = m_cycle.settings().m_bSuperU;
    const PrmLoadResult res = varnelta::LoadPrmFile(path, 0, lines, opt);
    if (!res.fileFound) return true;
    // An error number and a usable record can come together: the message is shown either way, and
    // prmFRight alone decides whether the lines are applied.
    if (res.errMsg != 0) m_hooks.boxes().SendErrMsg(res.errMsg);
    if (!res.prmFRight) return false;
    m_prm = lines;
    applyPrmRecord(lines, /*takeLanguage=*/true);
    return true;
}

void TSettingsFileBinder::showPrmMessage(const PrmMessage& m)
{
    TMessageBoxes boxes = m_hooks.boxes();
    switch (m.kind) {
    case PrmMessage::Kind::None: break;
    case PrmMessage::Kind::Info: boxes.SendInfoMsg(m.id, m.detail); break;
    case PrmMessage::Kind::Error: boxes.SendErrMsg(m.id, m.detail); break;
    case PrmMessage::Kind::Alert: boxes.SendAlertMsg(m.id, m.detail); break;
    case PrmMessage::Kind::InfoAlert: boxes.SendInfoAlertMsg(m.id, m.detail); break;
    }
}

QString TSettingsFileBinder::fileDialog(bool save, int kind, const QString& proposedName)
{
    const MsgLookup lookup = [this](const QString& id) { return m_svc.lookupMsg(id); };
    FileDialogSpec spec = save ? SaveDlgBoxInit(kind, lookup) : OpenDlgBoxInit(kind, lookup);
    // A null name keeps the one the spec already has; an empty but non-null name would replace it.
    if (!proposedName.isNull()) spec.fileName = proposedName;
    // Held until return, so dialogOpen() reports true for as long as the dialog runs.
    const TBusyGuard dialogOpen(m_dialogOpen);
    const std::optional<QString> chosen = m_svc.ui().fileDialog(spec);
    return chosen.value_or(QString());
}

void TSettingsFileBinder::btnExpClick()
{
    const TBusyGuard busy(m_cycle.uiBusyFlag());
    if (!busy.acquired()) return;
    m_cycle.SetpropGTimer(false);
    const QString file = fileDialog(true, kSaveExport, QString());
    // Collected only once a name is chosen, so a cancelled dialog writes nothing and just switches
    // the timer back on.
    if (!file.isEmpty()) showPrmMessage(exportPrmFile(file, collectPrmRecord()));
    m_cycle.SetpropGTimer(true);
}

void TSettingsFileBinder::btnImpClick()
{
    TScopeSettings& set = m_cycle.settings();
    // Starts at 1 so that a cancelled dialog ends quietly: 0 would disable the two buttons and
    // restart the display, and anything above 1 would raise an error box.
    int result = 1;
    {
        // The inner block releases the busy flag before the timer, restartDisplay or the error box
        // below has its turn.
        const TBusyGuard busy(m_cycle.uiBusyFlag());
        if (!busy.acquired()) return;
        m_cycle.SetpropGTimer(false);
        const QString file = fileDialog(false, kOpenExportFile, QString());
        if (!file.isEmpty()) {
            // The import works on a record of the current values rather than an empty one, so a
            // file that stops early still leaves a full record to apply.
            TPrmRecord lines = collectPrmRecord();
            PrmReadOptions opt;
            opt.superUser = set.m_bSuperU;
            const PrmImportResult imp = importPrmFile(file, lines, opt);
            result = imp.result;
            // With 105 nothing is applied and m_prm stays as it was. Another code above 1, say 2,
            // still applies the lines here and reports its error at the end.
            if (result != 105) {
                // A damaged file leaves the lines before the bad one applied: the selectors,
                // knobs and labels show what is in force either way.
                m_prm = lines;
                applyPrmRecord(lines, /*takeLanguage=*/false);
                m_hooks.refreshAfterSettings();
            }
            if (result == 0) {
                m_hooks.restoreWindowLayout();
                showPrmMessage(imp.message);
                set.m_iM_ComF = 1;
                set.m_iOTComF = 1;
            } else if (result == 1) {
                showPrmMessage(imp.message);
                // What was applied still has to reach the unit.
                set.m_iM_ComF = 1;
                set.m_iOTComF = 1;
            }
        }
        if (result == 0) {
            m_c.btnSnap->setEnabled(false);
            m_c.btnCSV->setEnabled(false);
        }
        m_cycle.setFFTTrigCatch(false);
    }
    m_cycle.SetpropGTimer(true);
    if (result == 0)
        m_cycle.restartDisplay();
    else if (result > 1)
        m_hooks.boxes().SendErrMsg(result);
}

}  // namespace varnelta::mainwin
