#include "AnalyzerEntry.h"

#include <QApplication>

#include "AnalyzerProgram.h"
#include "AppPath.h"
#include "SingleInstance.h"
#include "SystemInfo.h"
#include "Unit1.h"

namespace varnelta::analyzer {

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
    int rc = 0;
    {
        TForm1 form(program, ui);
        form.FormCreate();
        form.setVersionText(QStringLiteral(" - ") + versionText(versionNumberText()));
        if (hooks.onWindow) hooks.onWindow(form);
        form.show();
        rc = hooks.exec ? hooks.exec() : QApplication::exec();
    }
    guard.release();
    return rc;
}

}  // namespace varnelta::analyzer
