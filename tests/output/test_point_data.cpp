// The point-data export: the header from the oscilloscope settings, byte for byte, and the
// file's refusals (no waveform, held target) and failures.
#include "FileLock.h"
#include "TestFiles.h"
#include "PointData.h"
#include "ScopeSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

using namespace varnelta;
using testfiles::readAll;

namespace {

struct Frame {
    TScopeSettings s;
    std::array<uint16_t, 1024> raw1{};
    std::array<uint16_t, 1024> raw2{};

    Frame()
    {
        // "250us/div" (index 8), CH1 at range 5 with a 100:1 probe and AC, CH2 at range 2 with a
        // 10:1 probe, DC; offsets 127 and 0 (knob tops 139 and 12); trigger on EXT2 with edge
        // "both". Every per-channel field differs between the channels, and each channel's
        // coupling digit differs from its probe digit, so that a swap shows in the bytes.
        s.setTimeBase(8);
        s.setProbe(0, 2);
        s.setProbe(1, 1);
        s.setRange(0, 5);
        s.setRange(1, 2);
        s.m_icmbACDC1 = 1;
        s.m_iOfsPos[0] = 127;
        s.m_iOfsPos[1] = 0;
        s.m_bSuperU = true;
        s.m_icmbTrigCH = kTrigEXT2;
        s.m_iTrigEdge[kTrigEXT2] = kEdgeBoth;
        s.m_iTrigEdge[kTrigCH1] = kEdgeFall;
        for (int i = 0; i < 1024; ++i) {
            raw1[i] = static_cast<uint16_t>(i % 256);
            raw2[i] = 200;
        }
    }
};

} // namespace

TEST(PointData, HeaderFromTheSettingsByteForByte)
{
    QTemporaryDir dir;
    Frame f;
    const QString path = dir.filePath("20260101120000.rep");
    const TOutputResult r = SavePointData(path, pointDataParam(f.s), f.raw1, f.raw2, true);
    ASSERT_EQ(r.status, OutputStatus::Written) << r.error.toStdString();
    const QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 2074);
    // "OS", time base 08, 1,024 samples, ranges 5 and 2, knob tops 08B and 00C, EXT2 (3) edge
    // both (2), couplings AC (1) and DC (0), probes 100:1 (2) and 10:1 (1).
    EXPECT_EQ(bytes.left(26), QByteArray("OS0800000400" "52" "08B00C" "32" "10" "21"));
    EXPECT_EQ(bytes.mid(12, 2), "52") << "CH1 range, then CH2 range";
    EXPECT_EQ(bytes.mid(22, 2), "10") << "CH1 coupling AC, CH2 DC";
    EXPECT_EQ(bytes.mid(24, 2), "21") << "CH1 probe 100:1, CH2 10:1";
    EXPECT_EQ(static_cast<uint8_t>(bytes[26]), 0);
    EXPECT_EQ(static_cast<uint8_t>(bytes[27]), 200);
    EXPECT_EQ(static_cast<uint8_t>(bytes[26 + 2 * 300]), 300 % 256);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2073]), 200);
}

TEST(PointData, TheEdgeOfTheSelectedSourceIsWritten)
{
    Frame f;
    f.s.m_icmbTrigCH = kTrigCH1;
    const TPreTPARAM p = pointDataParam(f.s);
    EXPECT_EQ(p.TrigCh, 0);
    EXPECT_EQ(p.TrigEdge, kEdgeFall);
    EXPECT_EQ(p.Offset[0], 127);   // knob top 139 kept minus 12
    EXPECT_EQ(p.Offset[1], 0);
}

TEST(PointData, NoFileWithoutAReceivedWaveform)
{
    QTemporaryDir dir;
    Frame f;
    const QString path = dir.filePath("a.rep");
    const TOutputResult r = SavePointData(path, pointDataParam(f.s), f.raw1, f.raw2, false);
    EXPECT_EQ(r.status, OutputStatus::NoWaveform);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(PointData, HeldTargetIsLockedWithMessage106AndKeepsItsContents)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("held.rep");
    testfiles::writeFile(path, "old");
    HeldFile held(path);
    ASSERT_TRUE(held.isHeld());
    Frame f;
    const TOutputResult r = SavePointData(path, pointDataParam(f.s), f.raw1, f.raw2, true);
    EXPECT_EQ(r.status, OutputStatus::Locked);
    EXPECT_EQ(r.msgId, 106);
    held.release();
    EXPECT_EQ(readAll(path), "old");
}

TEST(PointData, RefusedAndFailedWritesAreNotSuccesses)
{
    QTemporaryDir dir;
    Frame f;
    TPreTPARAM bad = pointDataParam(f.s);
    bad.TrigEdge = 3;
    TOutputResult r = SavePointData(dir.filePath("a.rep"), bad, f.raw1, f.raw2, true);
    EXPECT_EQ(r.status, OutputStatus::Refused);
    EXPECT_FALSE(QFile::exists(dir.filePath("a.rep")));
    r = SavePointData(dir.filePath("a.rep"), pointDataParam(f.s),
                      std::span<const uint16_t>(f.raw1.data(), 512), f.raw2, true);
    EXPECT_EQ(r.status, OutputStatus::Refused);
    r = SavePointData(dir.filePath("gone/a.rep"), pointDataParam(f.s), f.raw1, f.raw2, true);
    EXPECT_EQ(r.status, OutputStatus::WriteFailed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(r.ok());
}
