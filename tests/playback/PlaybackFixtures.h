#pragma once
// Recorded files of the playback tests, written byte by byte from the header layouts: a logger
// file ("DL", 72-byte header) and a pre-trigger file ("PT", 26-byte header), each field a string
// the test may replace.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace playbacktest {

// Logger header fields, in file order. Defaults: sampling index 0 (10 us), "OK" after 10 s,
// ranges 0, knob tops 0x8B (139: zero line at 128), time measurement, DC, probes 1:1.
struct DlHeader {
    QByteArray sampleTime = "00";
    QByteArray mesTime = "0000000A";
    QByteArray unit = "1";
    QByteArray range1 = "0", range2 = "0";
    QByteArray offset1 = "08B", offset2 = "08B";
    QByteArray pattern = "0";
    QByteArray startEdge = "0", startCh = "0";
    QByteArray startLevel = "12.50mV";
    QByteArray endEdge = "1", endCh = "1";
    QByteArray endLevel = "-1.25V";
    QByteArray cpl1 = "0", cpl2 = "1";
    QByteArray probe1 = "0", probe2 = "0";
    QByteArray status = "OK";

    QByteArray bytes() const
    {
        const auto text20 = [](QByteArray t) { t.resize(20, '\0'); return t; };
        QByteArray h = "DL" + sampleTime + mesTime + unit + range1 + range2 + offset1 + offset2
                       + pattern + startEdge + startCh + text20(startLevel) + endEdge + endCh
                       + text20(endLevel) + cpl1 + cpl2 + probe1 + probe2 + status;
        return h;
    }
};

// Pre-trigger header fields. Defaults: sampling index 6 (1 us), 524,288 samples, ranges 0, knob
// tops 0x8B, trigger CH1 rise, DC, probes 1:1.
struct PtHeader {
    QByteArray sampleTime = "06";
    QByteArray mesTime = "00080000";
    QByteArray range1 = "0", range2 = "0";
    QByteArray offset1 = "08B", offset2 = "08B";
    QByteArray trigCh = "0", trigEdge = "0";
    QByteArray cpl1 = "0", cpl2 = "0";
    QByteArray probe1 = "0", probe2 = "0";

    QByteArray bytes() const
    {
        return "PT" + sampleTime + mesTime + range1 + range2 + offset1 + offset2 + trigCh
               + trigEdge + cpl1 + cpl2 + probe1 + probe2;
    }
};

inline void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// Records (CH1, CH2) of two channel sequences of equal length.
inline QByteArray records(const QByteArray& ch1, const QByteArray& ch2)
{
    QByteArray out;
    out.reserve(ch1.size() * 2);
    for (qsizetype i = 0; i < ch1.size(); ++i) {
        out += ch1[i];
        out += ch2[i];
    }
    return out;
}

} // namespace playbacktest
