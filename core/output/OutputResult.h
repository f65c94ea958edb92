#pragma once
// Outcome of one of the main program's exports (CSV file, point-data file, snapshot pictures).

#include <QString>

namespace varnelta {

enum class OutputStatus {
    Written,      // the file (every file of a snapshot) is complete under its name
    NoWaveform,   // no waveform has been received yet: nothing was written
    Locked,       // another program holds the target (or it cannot be opened): nothing written
    Refused,      // the inputs cannot make the file (a short array, a value out of its field)
    WriteFailed,  // writing failed; a previous file of that name is left whole
    Cancelled,    // the user declined to replace an existing file: nothing written
};

struct TOutputResult {
    OutputStatus status = OutputStatus::Refused;
    // Message the window shows for this outcome: "MSGE%.4d" for Locked (CSV 103, point data 106),
    // 0 otherwise. Written carries 0 too: the completion message is the caller's, since the FFT
    // viewer's repeat trigger shows none.
    int msgId = 0;
    QString error;     // what went wrong, for the detail line of the error report
    QString path;      // the file concerned (for a snapshot: the one that failed, or the last)

    bool ok() const { return status == OutputStatus::Written; }
};

} // namespace varnelta
