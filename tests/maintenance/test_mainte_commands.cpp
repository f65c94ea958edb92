// The maintenance tool's ranges, command texts and the readers of the unit's answers.
#include <gtest/gtest.h>

#include "MainteCommands.h"

using namespace varnelta::maintenance;

namespace {

// Pins the pure text functions behind the maintenance tool: range names, selections, command
// strings, and the reading of the unit's answers. Nothing is sent here; inputs go in as numbers or
// strings and the results are compared directly. A range number from 0 to 15 is the common key: 0
// to 7 are CH1 and 8 to 15 are CH2, and names, check boxes and commands are derived from it. The
// answer tests put most weight on malformed text, where a loose reader would mistake an error for
// success.
TEST(MainteRanges, NamesAndCheckBoxesOfAllSixteen)
{
    const char* names[16] = {"CH1:10mV", "CH1:20mV", "CH1:50mV", "CH1:100mV", "CH1:200mV", "CH1:500mV",
                             "CH1:1V",   "CH1:2V",   "CH2:10mV", "CH2:20mV",  "CH2:50mV",  "CH2:100mV",
                             "CH2:200mV", "CH2:500mV", "CH2:1V", "CH2:2V"};
    const char* boxes[16] = {"chk10mV_1a",  "chk20mV_1a",  "chk50mV_1a", "chk100mV_1a", "chk200mV_1a",
                             "chk500mV_1a", "chk1V_1a",    "chk2V_1a",   "chk10mV_2a",  "chk20mV_2a",
                             "chk50mV_2a",  "chk100mV_2a", "chk200mV_2a", "chk500mV_2a", "chk1V_2a",
                             "chk2V_2a"};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(adjustRangeName(i).toStdString(), names[i]);
        EXPECT_EQ(adjustCheckBoxName(i).toStdString(), boxes[i]);
    }
    // Numbers just outside 0 to 15 give an empty string, so a caller can tell that there is no
    // such range.
    EXPECT_TRUE(adjustRangeName(16).isEmpty());
    EXPECT_TRUE(adjustCheckBoxName(-1).isEmpty());
    // The label leaves out the channel: range 7 is "CH1:2V" by name and "2V" here.
    EXPECT_EQ(adjustRangeLabel(7).toStdString(), "2V");
}

TEST(MainteRanges, Selection)
{
    const TAdjustVRng all = TAdjustVRng::all();
    EXPECT_EQ(all.iCnt, 16);
    for (int v : all.iArrExist)
        EXPECT_EQ(v, 1);
    std::array<bool, 16> checked{};
    // Set out of order on purpose: the selection is kept by range number, so the order of ticking
    // is lost.
    checked[14] = true;
    checked[2] = true;
    const TAdjustVRng some = TAdjustVRng::fromChecked(checked);
    EXPECT_EQ(some.iCnt, 2);
    EXPECT_EQ(some.iArrExist[14], 1);
    EXPECT_EQ(some.iArrExist[2], 1);
    EXPECT_EQ(some.iArrExist[3], 0);
}

// One range and mode with the three command texts expected for it.
struct RangeCommands {
    int rng;
    bool admin;
    const char* mo;
    const char* ot;
    const char* oj;
};

class MainteRangeCommands : public ::testing::TestWithParam<RangeCommands> {};

TEST_P(MainteRangeCommands, Texts)
{
    const RangeCommands& c = GetParam();
    EXPECT_EQ(commandSelectRange(c.rng).toStdString(), c.mo);
    EXPECT_EQ(commandAdjustTrigger(c.rng).toStdString(), c.ot);
    EXPECT_EQ(commandAdjustOrder(c.rng, c.admin).toStdString(), c.oj);
}

// Ranges 3 and 11 share one MO text, since 11 - 8 = 3; the channel shows in OT and OJ. The mode
// changes OJ alone: CH1 gets OJ1 or, for the administrator, OJ5, and CH2 gets OJ2 or OJA.
INSTANTIATE_TEST_SUITE_P(Cases, MainteRangeCommands,
                         ::testing::Values(RangeCommands{3, false, "MO100330000", "OT200000", "OJ1"},
                                           RangeCommands{11, false, "MO100330000", "OT600000", "OJ2"},
                                           RangeCommands{14, true, "MO100660000", "OT600000", "OJA"},
                                           RangeCommands{0, true, "MO100000000", "OT200000", "OJ5"},
                                           RangeCommands{15, false, "MO100770000", "OT600000", "OJ2"}));

// A link state and an answer, with the error number they must give.
struct ErrorCase {
    bool linkFailed;
    const char* ack;
    int number;
};

class MainteAdjustError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MainteAdjustError, Number)
{
    const ErrorCase& c = GetParam();
    EXPECT_EQ(adjustErrorNumber(c.linkFailed, QString::fromLatin1(c.ack)), c.number) << c.ack;
}

// A failed link gives 500 even when the text reads "Y2", as that text may be an old one. Digits
// are read as a number, so "Y02" is 502. "Y99999999999" does not fit a 32-bit int but is still all
// digits, so it counts as unknown, not unreadable. "Y0" is unknown here too, because success is
// decided separately by isAdjustSuccess.
INSTANTIATE_TEST_SUITE_P(Cases, MainteAdjustError,
                         ::testing::Values(ErrorCase{true, "Y2", 500}, ErrorCase{false, "Y1", 501},
                                           ErrorCase{false, "Y2", 502}, ErrorCase{false, "Y3", 503},
                                           ErrorCase{false, "Y02", 502}, ErrorCase{false, "Yx", 500},
                                           ErrorCase{false, "Y", 500}, ErrorCase{false, "", 500},
                                           // "Y" and digits, a number outside the table
                                           ErrorCase{false, "Y7", kAdjustUnknownAnswer},
                                           ErrorCase{false, "Y0", kAdjustUnknownAnswer},
                                           ErrorCase{false, "Y99999999999", kAdjustUnknownAnswer},
                                           ErrorCase{false, "N2", 500}, ErrorCase{false, "Y-2", 500},
                                           ErrorCase{false, "Y 2", 500}, ErrorCase{false, "Y2a", 500}));

TEST(MainteReplies, AdjustSuccessOnlyForExactlyY0)
{
    EXPECT_TRUE(isAdjustSuccess(u"Y0"));
    // Close misses: an extra digit, no digit, lower case, a trailing space and a refusal.
    for (const char16_t* a : {u"Y00", u"Y", u"y0", u"Y0 ", u"N"})
        EXPECT_FALSE(isAdjustSuccess(QStringView(a)));
}

TEST(MainteReplies, FactoryResetProgress)
{
    EXPECT_EQ(factoryResetDigit(u"Y3"), 3);
    EXPECT_EQ(factoryResetDigit(u"Y8"), 8);
    // The digit is read whatever the first letter is, so a refusal can still move the gauge.
    EXPECT_EQ(factoryResetDigit(u"N5"), 5);
    // 0 stands for a missing or unreadable digit.
    EXPECT_EQ(factoryResetDigit(u"YA"), 0);
    EXPECT_EQ(factoryResetDigit(u"Y"), 0);
    EXPECT_EQ(factoryResetDigit(u"Y\u0663"), 0) << "an Arabic-Indic three is no progress digit";
    EXPECT_TRUE(isFactoryResetDone(u"Y8"));
    // Completion needs the whole text to be "Y8"; a matching start is not enough.
    EXPECT_FALSE(isFactoryResetDone(u"Y80"));
    EXPECT_FALSE(isFactoryResetDone(u"Y7"));
}

TEST(MainteReplies, FirmwareVersionAndCaption)
{
    EXPECT_EQ(firmwareVersionSuffix(u"Y12").toStdString(), " - F/W 1.2.0");
    // Only the two characters after "Y" are used; more are ignored, and each missing one shows as
    // "?".
    EXPECT_EQ(firmwareVersionSuffix(u"Y123").toStdString(), " - F/W 1.2.0");
    EXPECT_EQ(firmwareVersionSuffix(u"Y1").toStdString(), " - F/W 1.?.0");
    EXPECT_EQ(firmwareVersionSuffix(u"").toStdString(), " - F/W ?.?.0");
    EXPECT_EQ(mainteCaption(QStringLiteral("VARNELTA - Maintenance"), false, QStringLiteral("1.0.0"), u"Y13")
                  .toStdString(),
              "VARNELTA - Maintenance - Ver. 1.0.0 - F/W 1.3.0");
    // The flag picks the wording, "Version" when true and "Ver." when false; the firmware part is
    // built the same way in both.
    EXPECT_EQ(mainteCaption(QStringLiteral("T"), true, QStringLiteral("0.0.1"), u"Y12").toStdString(),
              "T - Version 0.0.1 - F/W 1.2.0");
}

}  // namespace
