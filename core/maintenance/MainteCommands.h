// The maintenance tool's vocabulary: the 16 adjustment ranges, the commands of one range's
// adjustment, the readers of the unit's answers (adjustment order, factory-reset progress,
// firmware version) and the window caption built from them.
#ifndef VARNELTA_MAINTE_COMMANDS_H
#define VARNELTA_MAINTE_COMMANDS_H

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace varnelta::maintenance {

// Range numbers m_iRng: 0-7 CH1 10 mV .. 2 V, 8-15 CH2 in the same order.
constexpr int kAdjustRangeCount = 16;
constexpr int kRangesPerChannel = 8;

// "CH1:10mV" ... "CH2:2V".
QString adjustRangeName(int rng);
// "10mV" ... "2V": the labels beside the check boxes.
QString adjustRangeLabel(int r);
// Administrator window check box of a range: "chk10mV_1a" ... "chk2V_2a".
QString adjustCheckBoxName(int rng);

// The selection handed to the worker: iArrExist[i] is 1 when range i is to be adjusted.
struct TAdjustVRng {
    int32_t iCnt = 0;
    std::array<int32_t, kAdjustRangeCount> iArrExist{};

    static TAdjustVRng all();
    static TAdjustVRng fromChecked(const std::array<bool, kAdjustRangeCount>& checked);
};

// One range's commands: select the range ("MO10" "0" h h "00" "00"), the trigger of its channel
// ("OT200000" / "OT600000") and the adjustment order ("OJ1"/"OJ2" user, "OJ5"/"OJA"
// administrator).
QString commandSelectRange(int rng);
QString commandAdjustTrigger(int rng);
QString commandAdjustOrder(int rng, bool admin);

// The adjustment order succeeded: the acknowledgement is exactly "Y0".
bool isAdjustSuccess(QStringView ack);

// Message number (500-503, as in MSGE0500) of a failed adjustment. A failed link gives 500. An
// acknowledgement that is "Y" + 1, 2 or 3 gives 501-503. "Y" followed by another decimal number
// (digits only) is a refusal whose number the tool does not know: kAdjustUnknownAnswer. Any other
// answer (no "Y", no digits, other characters) is one the tool cannot read and gives 500.
constexpr int kAdjustUnknownAnswer = 0;
int adjustErrorNumber(bool linkFailed, QStringView ack);

// Factory reset: the progress digit in the second character of a TL acknowledgement (0 when it
// is not a digit or missing); finished when the acknowledgement is exactly "Y8".
int factoryResetDigit(QStringView ack);
bool isFactoryResetDone(QStringView ack);

// " - F/W " + "%s.%s.0" filled with the second and third characters of the MR acknowledgement;
// a character the reply lacks shows as "?".
QString firmwareVersionSuffix(QStringView ack);

// The window caption: the title (CAPT0009), " - Ver. " (user window) or " - Version "
// (administrator window), the program version, then the firmware suffix.
QString mainteCaption(const QString& title, bool admin, const QString& programVersion, QStringView mrAck);

}  // namespace varnelta::maintenance

#endif
