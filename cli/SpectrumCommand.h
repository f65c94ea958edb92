// `varnelta spectrum FILE.rep --from X1 --to X2 --window NAME`: the Point Detector's windowed
// spectrum of a point-data file between two cursor columns, through core/playback.
#ifndef VARNELTA_CLI_SPECTRUM_COMMAND_H
#define VARNELTA_CLI_SPECTRUM_COMMAND_H

#include <QStringList>

namespace varnelta::cli {

extern const char* const kSpectrumUsage;

int runSpectrumCommand(const QStringList& args);

}  // namespace varnelta::cli

#endif
