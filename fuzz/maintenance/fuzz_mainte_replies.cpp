// Replies of any content for the maintenance tool's readers (adjustment order, factory-reset
// progress, firmware version) and the caption built from them: every reader gives one of its
// documented results.
#include "FuzzInput.h"
#include "MainteCommands.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace varnelta::maintenance;

namespace {

using fuzzinput::require;

bool digitsOnly(QStringView s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // An empty view passes the loop untouched, so it is turned away here; a bare "Y" then counts
    // as no number.
    return !s.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString ack = fuzzinput::latin1Of(data, size);

    require(isAdjustSuccess(ack) == (ack == QLatin1String("Y0")));
    // With the first argument true the result is 500 whatever the reply says, even for "Y0".
    require(adjustErrorNumber(true, ack) == 500);
    const int err = adjustErrorNumber(false, ack);
    const bool number = ack.startsWith(QLatin1Char('Y')) && digitsOnly(QStringView(ack).mid(1));
    // "Y12" must give 501 to 503 or the unknown-answer code, while "Y" and "Y2x" must give 500.
    require(number ? (err == kAdjustUnknownAnswer || (err >= 501 && err <= 503)) : err == 500);

    const int digit = factoryResetDigit(ack);
    require(digit >= 0 && digit <= 9);
    // Zero is accepted for every reply; any other digit must be the reply's second character.
    require(digit == 0 || (ack.size() >= 2 && ack[1] == QLatin1Char('0' + digit)));
    require(isFactoryResetDone(ack) == (ack == QLatin1String("Y8")));

    const QString suffix = firmwareVersionSuffix(ack);
    // Seven characters of prefix, then two reply characters at 7 and 9 around one at 8, then ".0"
    // make 12.
    require(suffix.size() == 12 && suffix.startsWith(QLatin1String(" - F/W ")) && suffix.endsWith(QLatin1String(".0")));
    require(suffix[7] == (ack.size() > 1 ? ack[1] : QLatin1Char('?')));
    require(suffix[9] == (ack.size() > 2 ? ack[2] : QLatin1Char('?')));
    // The input length's parity sets the flag, so both values get exercised.
    const QString caption = mainteCaption(QStringLiteral("T"), size % 2 == 1, QStringLiteral("1.0.0"), ack);
    require(caption.startsWith(QLatin1String("T - V")) && caption.endsWith(suffix));
    return 0;
}
