#include "AnalyzerEntry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include "AnalyzerProgram.h"
#include "AppPath.h"
#include "DialogLANG.h"
#include "QtUiServices.h"
#include "SignalCloser.h"
#include "SingleInstance.h"
#include "Splash.h"
#include "SystemInfo.h"
#include "AnalyzerWindow.h"

namespace varnelta::analyzer {

void showAnalyzerLanguageDialog(const QString& appPath, SettingsProgram program, TUiServices& ui)
{
    runLanguageDialogIfNeeded(appPath, program, &ui);
}

QString commandLineFile(const QStringList& args)
{
    const QStringList rest = stripHomeOption(args).mid(1);
    bool optionsEnded = false;
    for (const QString& a : rest) {
        if (!optionsEnded && a == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (a.isEmpty() || (!optionsEnded && a.startsWith(QLatin1Char('-')))) continue;
        return QDir::current().absoluteFilePath(a);
    }
    return {};
}

int runAnalyzerProgram(const TAnalyzerProgram& program, const QStringList& args, TUiServices& ui,
                       const AnalyzerHooks& hooks)
{
    const QString programFolder = initAppPath(args);
    SingleInstanceGuard guard{program.mutexName};
    if (!guard.tryAcquire()) {
        // Fixed text: the message table is not built yet.
        ui.message(MsgIcon::Error, program.startedCaption, QStringLiteral("this program has already been started"),
                   MsgButtons::Ok, MsgAnswer::Ok);
        return 0;
    }
    QCoreApplication::setApplicationName(program.appTitle);

    // First start: the language is chosen before anything else is shown.
    if (!QFile::exists(programFolder + program.paramFile) && hooks.selectLanguage)
        hooks.selectLanguage(programFolder, program.settings);

    const QString version = versionText(versionNumberText());
    QPointer<TfrmSplash> splash;
    if (hooks.splash) {
        splash = new TfrmSplash(TfrmSplash::Variant::Analyzer, {}, version);
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->showSplash();
    }

    const QString file = commandLineFile(args);
    int rc = 1;
    {
        TForm1 form(program, ui, programFolder);
        form.FormCreate();
        if (form.startSucceeded()) {
            if (splash) {
                // The splash hands the version text to the caption when its timer ends; a file
                // from the command line opens once the splash has closed, so that a message about
                // it is not hidden behind the splash.
                QObject::connect(splash, &TfrmSplash::Timer1Fired, &form, [&form, file](const QString& suffix) {
                    form.setVersionText(suffix);
                    if (!file.isEmpty())
                        QTimer::singleShot(0, &form,
                                           [&form, file] { form.openChosenFile(file, TForm1::NameSource::CommandLine); });
                });
                splash->startTimer1();
            } else {
                form.setVersionText(QStringLiteral(" - ") + version);
            }
            // SIGTERM / SIGINT close the window like its close button (the settings are written).
            SignalCloser closer(&form);
            if (hooks.onWindow) hooks.onWindow(form);
            form.show();
            // The splash stays in front of the main window until its timer closes it.
            if (splash) splash->raise();
            else if (!file.isEmpty()) form.openChosenFile(file, TForm1::NameSource::CommandLine);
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
