/*
 * Runs a repeat capture as a small state machine: start creates the folder and arms it, each
 * capture writes one numbered file, and stop or a failed write disarms it.
 */
#include "FFTRepeatRing.h"

#include <QDir>

namespace varnelta {

int FFTRingSizeOfIndex(int index)
{
    static constexpr int kSizes[] = {10, 20, 50, 100};
    return index >= 0 && index < 4 ? kSizes[index] : 10;
}

TFFTRepeatRing::StartResult TFFTRepeatRing::start(const QString& chosenFolder, const QDateTime& now)
{
    m_bActive = false;
    const QString name = now.toString(QStringLiteral("yyyyMMddhhmmss"));
    QDir base(chosenFolder);
    // The order matters: an empty path would make QDir mean the current directory, and mkpath must
    // not run before the chosen folder is known to exist.
    if (chosenFolder.isEmpty() || !base.exists() || !base.mkpath(name))
        return StartResult::FolderFailed;
    m_folder = base.filePath(name);
    m_iAge = 1;
    m_bActive = true;
    return StartResult::Started;
}

void TFFTRepeatRing::stop()
{
    m_bActive = false;
    m_folder.clear();
}

QString TFFTRepeatRing::nextPath() const
{
    return QDir(m_folder).filePath(QString::number(m_iAge) + QStringLiteral(".csv"));
}

TOutputResult TFFTRepeatRing::capture(const TWaveCsvInput& in)
{
    if (!m_bActive) {
        TOutputResult r;
        r.status = OutputStatus::Refused;
        r.error = QStringLiteral("no capture folder");
        return r;
    }
    TOutputResult r = WriteWaveCsv(nextPath(), CsvVariant::FullRecord, in);
    if (r.ok()) {
        // The >= also covers a ring made smaller during a run: at number 37 with size 20, 37.csv
        // is written and the next is 1.csv.
        m_iAge = m_iAge >= m_iAgeNum ? 1 : m_iAge + 1;
    } else {
        m_bActive = false;  // one report, then no more attempts
    }
    return r;
}

}  // namespace varnelta
