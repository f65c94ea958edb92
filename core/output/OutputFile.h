#pragma once
// The steps every export of the main program takes with its target file (internal to
// varnelta_output).

#include "OutputResult.h"

#include <QByteArray>
#include <QString>

namespace varnelta::output_detail {

// An existing target that another program holds (or that cannot be opened for writing) gives
// Locked with lockedMsgId; a target that does not exist yet is free (a folder that admits no new
// file shows up as a failed write, with the system's reason). Written means "go on".
TOutputResult checkTarget(const QString& path, int lockedMsgId);

// Writes data to a temporary file renamed over path: Written, or WriteFailed with the reason.
TOutputResult writeTarget(const QString& path, const QByteArray& data);

} // namespace varnelta::output_detail
