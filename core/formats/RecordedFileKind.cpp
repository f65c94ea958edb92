/*
 * Picks the kind from the first two bytes; the size check must come first because first(2)
 * requires at least two bytes.
 */
#include "RecordedFileKind.h"

namespace varnelta {

RecordedFileKind recordedFileKindOf(QByteArrayView head)
{
    if (head.size() < 2)
        return RecordedFileKind::Unknown;
    const QByteArrayView code = head.first(2);
    if (code == "DL")
        return RecordedFileKind::Logger;
    if (code == "PT")
        return RecordedFileKind::PreTrigger;
    if (code == "OS")
        return RecordedFileKind::PointData;
    return RecordedFileKind::Unknown;
}

} // namespace varnelta
