// `varnelta pretrigger arm|status|read OUTPUT|stop`: a capture that lives in the unit, driven
// through the same engines as the main program's pre-trigger tab, each step in a process of its
// own if need be (the capture goes on while no program is connected).
#ifndef VARNELTA_CLI_PRETRIGGER_COMMAND_H
#define VARNELTA_CLI_PRETRIGGER_COMMAND_H

#include <QStringList>

namespace varnelta::cli {

int runPreTriggerCommand(const QStringList& args);
extern const char* const kPreTriggerUsage;

}  // namespace varnelta::cli

#endif
