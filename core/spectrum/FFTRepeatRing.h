// The repeat capture of the FFT trigger: a folder named by its start time ("yyyyMMddhhmmss")
// inside the folder the user chose, and in it a ring of CSV files "1.csv" ... "<ring size>.csv"
// (the whole 1,024-sample record with the spectrum columns); once the ring is full the oldest file
// is overwritten. A capture that cannot be written ends the repeat at once: the caller reports
// that one failure instead of one message per spectrum.
#ifndef VARNELTA_FFT_REPEAT_RING_H
#define VARNELTA_FFT_REPEAT_RING_H

#include "OutputResult.h"
#include "WaveCsv.h"

#include <QDateTime>
#include <QString>

namespace varnelta {

// Ring sizes of the save-log list ("10", "20", "50", "100"); an index outside gives 10.
int FFTRingSizeOfIndex(int index);

class TFFTRepeatRing {
public:
    enum class StartResult { Started, FolderFailed };

    // Creates the capture folder for a start at `now` inside `chosenFolder`; the counter restarts
    // at 1. On failure nothing is active (MSGE0216 is the caller's to show).
    StartResult start(const QString& chosenFolder, const QDateTime& now);
    // Forget the folder (trigger off, single kind, window closed).
    void stop();
    bool active() const { return m_bActive; }
    const QString& folder() const { return m_folder; }
    int age() const { return m_iAge; }  // number of the next file
    void setRingSize(int n) { m_iAgeNum = n > 0 ? n : 10; }
    int ringSize() const { return m_iAgeNum; }
    QString nextPath() const;

    // Writes the next file of the ring. Written: the counter advances (after the ring size back
    // to 1). Anything else: nothing more is written and the repeat ends (active() false); the
    // result says why (Locked carries MSGE0103).
    TOutputResult capture(const TWaveCsvInput& in);

private:
    bool m_bActive = false;
    QString m_folder;
    int m_iAge = 1;
    int m_iAgeNum = 10;
};

}  // namespace varnelta

#endif
