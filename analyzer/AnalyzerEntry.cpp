#include "AnalyzerEntry.h"

#include <QApplication>
#include <QFile>
#include <QPointer>

#include "AnalyzerProgram.h"
#include "AppPath.h"
#include "DialogLANG.h"
#include "QtUiServices.h"
#include "SingleInstance.h"
#include "Splash.h"
#include "SystemInfo.h"
#include "Unit1.h"

namespace varnelta::analyzer {

void showAnalyzerLanguageDialog(const QString& appPath, SettingsProgram program, TUiServices& ui)
{
    runLanguageDialogIfNeeded(appPath, program, &ui);
}

int runAnalyzerProgram(const TAnalyzerProgram& program, const QStringList& args, TUiServices& ui,
                       const AnalyzerHooks& hooks)
{
    initAppPath(args);
    SingleInstanceGuard guard{program.mutexName};
    if (!guard.tryAcquire()) {
        // Fixed text: the message table is not built yet.
        ui.message(MsgIcon::Error, program.startedCaption, QStringLiteral("this program has already been started"),
                   MsgButtons::Ok, MsgAnswer::Ok);
        return 0;
    }
    QCoreApplication::setApplicationName(program.appTitle);

    // First start: the language is chosen before anything else is shown.
    if (!QFile::exists(gAppPath + program.paramFile) && hooks.selectLanguage)
        hooks.selectLanguage(gAppPath, program.settings);

    const QString version = versionText(versionNumberText());
    QPointer<TfrmSplash> splash;
    if (hooks.splash) {
        splash = new TfrmSplash(TfrmSplash::Variant::Analyzer, {}, version);
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->showSplash();
    }

    int rc = 1;
    {
        TForm1 form(program, ui);
        form.FormCreate();
        if (form.startSucceeded()) {
            if (splash) {
                // The splash hands the version text to the caption when its timer ends.
                QObject::connect(splash, &TfrmSplash::Timer1Fired, &form,
                                 [&form](const QString& suffix) { form.setVersionText(suffix); });
                splash->startTimer1();
            } else {
                form.setVersionText(QStringLiteral(" - ") + version);
            }
            if (hooks.onWindow) hooks.onWindow(form);
            form.show();
            // The splash stays in front of the main window until its timer closes it.
            if (splash) splash->raise();
            rc = hooks.exec ? hooks.exec() : QApplication::exec();
        }
    }
    if (splash) splash->close();
    guard.release();
    return rc;
}

int runDesktopAnalyzer(const TAnalyzerProgram& program)
{
    TQtUiServices ui;
    AnalyzerHooks hooks;
    hooks.onWindow = [&ui](TForm1& w) { ui.setParent(&w); };
    hooks.selectLanguage = [&ui](const QString& appPath, SettingsProgram settings) {
        showAnalyzerLanguageDialog(appPath, settings, ui);
    };
    hooks.splash = true;
    return runAnalyzerProgram(program, QApplication::arguments(), ui, hooks);
}

}  // namespace varnelta::analyzer
