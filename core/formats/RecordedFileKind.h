#pragma once
// The kind of a recorded file, told from its first two bytes: "DL" logger data, "PT" pre-trigger
// data, "OS" point data. The header's readers check everything else; this only picks the reader.

#include <QByteArrayView>

namespace varnelta {

enum class RecordedFileKind : int { Unknown = 0, Logger, PreTrigger, PointData };

// The kind code at the start of head (case-sensitive; bytes after the first two are ignored).
// Unknown for fewer than two bytes or any other code.
RecordedFileKind recordedFileKindOf(QByteArrayView head);

} // namespace varnelta
