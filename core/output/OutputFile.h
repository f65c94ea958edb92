#pragma once
// The steps every export of the main program takes with its target file (internal to
// varnelta_output).

#include "OutputResult.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace varnelta::output_detail {

// Makes the file's bytes, or says why it cannot (false, *error set).
using MakeBytes = std::function<bool(QByteArray* bytes, QString* error)>;

// One export: NoWaveform without a received waveform; Refused when make refuses; an existing
// target that another program holds (or that cannot be opened for writing) is Locked with
// lockedMsgId and left alone, while a target that does not exist yet is free (a folder that admits
// no new file shows up as a failed write, with the system's reason); otherwise the bytes go to a
// temporary file renamed over path: Written, or WriteFailed with the reason.
TOutputResult writeExport(const QString& path, bool waveReceived, int lockedMsgId,
                          const MakeBytes& make);

} // namespace varnelta::output_detail
