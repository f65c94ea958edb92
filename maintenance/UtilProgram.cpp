/*
 * Runs the maintenance tool from the command line to its exit code. It takes the single-instance
 * guard, has a language chosen if no settings file exists, loads the messages, opens the unit and
 * shows the administrator or user window until the message loop ends. Each step relies on the ones
 * before it, and the teardown runs in reverse: window, port, message table, guard.
 */
#include "UtilProgram.h"

#include <QApplication>
#include <QFile>

#include <memory>

#include "AppPath.h"
#include "SingleInstance.h"
#include "SelfCheckView.h"
#include "SignalCloser.h"
#include "SuperAdm.h"
#include "SystemInfo.h"
#include "UiServices.h"
#include "userMode.h"
#include "locale/MsgIds.h"

namespace varnelta::maintenance {

int runUtilProgram(const QStringList& args, TUiServices& ui, IDeviceLink& link, const UtilHooks& hooks)
{
    const QString programFolder = initAppPath(args);
    const bool admin = isSuperUserArg(stripHomeOption(args));

    SingleInstanceGuard guard{QString::fromLatin1(kUtilMutexName)};
    if (!guard.tryAcquire()) {
        // Fixed text: the message table is not built yet.
        ui.message(MsgIcon::Error, QStringLiteral("VARNELTA"), QStringLiteral("this program has already been started"),
                   MsgButtons::Ok, MsgAnswer::Ok);
        return 0;
    }

    // Done before the message table is set up, so a settings file written by the selection can be
    // used in this same start.
    const QString settings = programFolder + TLocale::SettingsFileName(TProgramKind::Maintenance);
    if (!QFile::exists(settings) && hooks.selectLanguage)
        hooks.selectLanguage(programFolder);

    TUtilUnitPort port(link);
    TLocale locale(TProgramKind::Maintenance);
    locale.SetLangTable();
    bool prmFRight = true;
    const TParamFiles lang = locale.GetLangFile(programFolder, &prmFRight);
    const QString title = locale.LookupMsg("CAPT0009");

    // Stays 0 when the settings are held or the unit does not open; those cases show a message and
    // skip the window.
    int rc = 0;
    if (!prmFRight) {
        ui.message(MsgIcon::Error, title, locale.LookupMsg(MsgIds::SettingsHeldAtStart), MsgButtons::Ok, MsgAnswer::Ok);
    } else if (port.open() != 0) {
        ui.message(MsgIcon::Error, title, locale.LookupMsg(MsgIds::NotConnected), MsgButtons::Ok, MsgAnswer::Ok);
    } else {
        TMainteContext ctx{port, locale, ui, programFolder, lang.path, lang.LocaleKind, lang.bExist};
        std::unique_ptr<TfrmMainteBase> window;
        if (admin) {
            auto* w = new TfrmSuperAdm(ctx);
            // The window is owned before FormCreate runs, so it is deleted even if that call
            // throws.
            window.reset(w);
            w->FormCreate();
        } else {
            auto* w = new TfrmUser(ctx);
            window.reset(w);
            w->FormCreate();
        }
        window->confirmDialog = [&locale](QWidget* parent) {
            return TAboutBox::ask([&locale](const QString& id) { return locale.LookupMsg(QStringView(id)); }, parent);
        };
        // SIGTERM / SIGINT close the window like its close button.
        SignalCloser closer(window.get());
        if (hooks.onWindow)
            hooks.onWindow(*window);
        window->show();
        rc = hooks.exec ? hooks.exec() : QApplication::exec();
        // The destructor stops a running worker and clears the port's waitFunction, so the window
        // must go before the port is closed.
        window.reset();
        port.close();
    }
    locale.ClearTable();
    guard.release();
    return rc;
}

}  // namespace varnelta::maintenance
