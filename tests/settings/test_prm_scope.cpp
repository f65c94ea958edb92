/*
 * Checks the mapping between the settings record and the live scope state in both directions.
 * applyPrmToScope copies the indices and also derives what the file does not hold: labels, the
 * probe switch and the roll flag. storeScopeToPrm goes the other way and loses one thing, since
 * the record has a single trigger level for two channels.
 */
#include "PrmScopeMap.h"

#include <gtest/gtest.h>

using namespace varnelta;

TEST(PrmScopeMap, AppliesTheScopeLines)
{
    TPrmRecord rec;
    rec.cmbSamp = 20;
    rec.cmbCh1V = 3;
    rec.cmbCh2V = 5;
    rec.cmbProbeScale1 = 1;
    rec.cmbProbeScale2 = 2;
    // With only this channel's coupling set, the combined digit is 2.
    rec.cmbACDC2 = 1;
    rec.cmbTrigKind = 0;
    rec.cmbTrigCH = 2;
    // The index is the trigger channel: cmbTrigCH is 2, so triggerEdge() must return this entry.
    rec.m_iTrigEdge[2] = 1;
    rec.m_iTrigStaEdge[1] = 2;
    rec.m_iTrigStoEdge[3] = 1;
    rec.m_iOfsPos[0] = 100;
    rec.m_iOfsPos[1] = 200;
    rec.m_iLVPos = 77;
    rec.m_iDispWave = 1;

    TScopeSettings scope;
    applyPrmToScope(rec, scope);
    EXPECT_EQ(scope.m_iSampRate, 20);
    EXPECT_EQ(scope.m_strcmbSamptxt, QStringLiteral("2.5s/div")) << "the label follows the time base";
    EXPECT_EQ(scope.m_icmbCh1VIdx, 3);
    EXPECT_EQ(scope.m_icmbCh2VIdx, 5);
    EXPECT_EQ(scope.m_strcmbCh1Vtxt, QStringLiteral("1V/div")) << "100 mV/div through 10:1";
    EXPECT_EQ(scope.m_strcmbCh2Vtxt, QStringLiteral("50V/div")) << "500 mV/div through 100:1";
    EXPECT_EQ(scope.m_icmbProbeScale1, 1);
    EXPECT_EQ(scope.m_icmbProbeScale2, 2);
    EXPECT_TRUE(scope.m_bProbeEnabled);
    EXPECT_EQ(scope.couplingDigit(), 2);
    EXPECT_EQ(scope.m_icmbTrigCH, 2);
    EXPECT_EQ(scope.triggerEdge(), 1);
    EXPECT_EQ(scope.m_iTrigStaEdge[1], 2);
    EXPECT_EQ(scope.m_iTrigStoEdge[3], 1);
    EXPECT_EQ(scope.m_iOfsPos[1], 200);
    EXPECT_EQ(scope.m_iTrigLVtbl.m_iLVPos[0], 77) << "line 28 goes to CH1 and CH2";
    EXPECT_EQ(scope.m_iTrigLVtbl.m_iLVPos[1], 77);
    EXPECT_EQ(scope.m_iDispWave, 1);
    // Both conditions are met here: trigger kind 0 and time base index 20, which is 2.5 s per
    // division.
    EXPECT_EQ(scope.m_iRollF, 1) << "AUTO at a roll time base";

    // Range labels follow the probes: the same position through 1:1 is the unit's own range.
    TScopeSettings probe1;
    TPrmRecord plain = rec;
    plain.cmbProbeScale1 = 0;
    applyPrmToScope(plain, probe1);
    // Range index 3 is 100 mV by itself; the 10:1 probe above multiplied it to 1 V.
    EXPECT_EQ(probe1.m_strcmbCh1Vtxt, QStringLiteral("100mV/div"));

    // A sensor sets the probes to 1:1.
    rec.m_iSensor = 3;
    // The record still asks for probes 1 and 2, and the scope still has them from the first call.
    // The sensor has to override both.
    applyPrmToScope(rec, scope);
    EXPECT_EQ(scope.m_icmbProbeScale1, 0);
    EXPECT_EQ(scope.m_icmbProbeScale2, 0);
    EXPECT_FALSE(scope.m_bProbeEnabled);
}

TEST(PrmScopeMap, StoresAndReadsBack)
{
    TScopeSettings scope;
    scope.setTimeBase(9);
    scope.m_icmbProbeScale2 = 1;
    scope.setRange(0, 6);
    scope.setRange(1, 2);
    scope.setCouplingDigit(3);
    scope.m_icmbTrigKind = 2;
    scope.m_icmbTrigCH = 1;
    scope.m_iTrigEdge[1] = 2;
    scope.m_iOfsPos[0] = 12;
    scope.m_iTrigLVtbl.m_iLVPos[0] = 40;
    // Channel 1 is the trigger channel, so 210 is stored and the 40 of channel 0 is dropped; after
    // reading back, both channels have 210.
    scope.m_iTrigLVtbl.m_iLVPos[1] = 210;
    scope.m_iTrigT = 333;
    // The record's default is 2, so the 0 read back must have come through the store.
    scope.m_iDispWave = 0;

    TPrmRecord rec;
    storeScopeToPrm(scope, rec);
    EXPECT_EQ(rec.m_iLVPos, 210) << "the level of the selected trigger channel";
    EXPECT_EQ(rec.m_iTrigT, 333);
    EXPECT_EQ(rec.cmbSamp, 9);

    TScopeSettings back;
    applyPrmToScope(rec, back);
    EXPECT_EQ(back.m_iSampRate, 9);
    EXPECT_EQ(back.m_icmbCh1VIdx, 6);
    EXPECT_EQ(back.m_icmbCh2VIdx, 2);
    EXPECT_EQ(back.m_strcmbCh2Vtxt, QStringLiteral("500mV/div")) << "50 mV/div through 10:1";
    EXPECT_EQ(back.couplingDigit(), 3);
    EXPECT_EQ(back.m_icmbTrigKind, 2);
    EXPECT_EQ(back.triggerEdge(), 2);
    EXPECT_EQ(back.m_iOfsPos[0], 12);
    EXPECT_EQ(back.m_iTrigLVtbl.m_iLVPos[0], 210);
    EXPECT_EQ(back.m_iDispWave, 0);
}
