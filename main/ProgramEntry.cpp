/*
 * Takes the program from its arguments to the end of its message loop. The single-instance check
 * comes before the services and the window are made, so a second start only shows a message and
 * returns 0.
 */
#include "ProgramEntry.h"

#include <QApplication>
#include <QFile>

#include <memory>

#include "AppPath.h"
#include "MainServices.h"
#include "SignalCloser.h"
#include "SingleInstance.h"
#include "SystemInfo.h"
#include "UiServices.h"
#include "frmMain.h"

namespace varnelta::mainwin {

int runMainProgram(const QStringList& args, TUiServices& ui, const ProgramHooks& hooks)
{
    const QString programFolder = initAppPath(args);
    const bool superUser = isSuperUserArg(stripHomeOption(args));

    SingleInstanceGuard guard{QString::fromLatin1(kMainMutexName)};
    if (!guard.tryAcquire()) {
        // Fixed text: the message table is not built yet.
        ui.message(MsgIcon::Error, QStringLiteral("VARNELTA"), QStringLiteral("this program has already been started"),
                   MsgButtons::Ok, MsgAnswer::Ok);
        return 0;
    }
    QCoreApplication::setApplicationName(QStringLiteral("VARNELTA"));

    // Comes before makeServices, so a file written by the language choice can be there when the
    // services are built.
    if (!QFile::exists(programFolder + QStringLiteral("PRM.vqz")) && hooks.selectLanguage) hooks.selectLanguage(programFolder);

    // makeServices has no fallback and must be set; the object it returns is owned here.
    std::unique_ptr<MainServices> services(hooks.makeServices(ui));
    services->setProgramFolder(programFolder);
    int rc = 0;
    {
        // The inner block destroys the window before the guard is released and while the services
        // it refers to still exist.
        TfrmMain frmMain(*services, superUser);
        frmMain.FormCreate();
        SignalCloser closer(&frmMain);
        if (hooks.onWindow) hooks.onWindow(frmMain);
        frmMain.show();
        rc = hooks.exec ? hooks.exec() : QApplication::exec();
    }
    guard.release();
    return rc;
}

}  // namespace varnelta::mainwin
