/*
 * Pure text functions: range numbers become names and commands, and the unit's answers become
 * numbers and caption parts. A range number splits into a channel (quotient by 8) and a position
 * (remainder), so 11 is the second channel, position 3. The naming functions return an empty text
 * for a number outside 0 to 15; the command builders expect the caller to pass a valid one.
 */
#include "MainteCommands.h"
#include "locale/MsgIds.h"

namespace varnelta::maintenance {

namespace {

constexpr std::array<const char*, kRangesPerChannel> kRangeLabels = {
    "10mV", "20mV", "50mV", "100mV", "200mV", "500mV", "1V", "2V"};

bool validRange(int rng) { return rng >= 0 && rng < kAdjustRangeCount; }
int channelOf(int rng) { return rng / kRangesPerChannel; }
int positionOf(int rng) { return rng % kRangesPerChannel; }

}  // namespace

QString adjustRangeLabel(int r)
{
    if (r < 0 || r >= kRangesPerChannel)
        return {};
    return QLatin1String(kRangeLabels[static_cast<size_t>(r)]);
}

QString adjustRangeName(int rng)
{
    if (!validRange(rng))
        return {};
    return QStringLiteral("CH%1:").arg(channelOf(rng) + 1) + adjustRangeLabel(positionOf(rng));
}

QString adjustCheckBoxName(int rng)
{
    if (!validRange(rng))
        return {};
    // Range 11 gives "chk100mV_2a".
    return QStringLiteral("chk") + adjustRangeLabel(positionOf(rng)) +
           QStringLiteral("_%1a").arg(channelOf(rng) + 1);
}

TAdjustVRng TAdjustVRng::all()
{
    TAdjustVRng v;
    v.iArrExist.fill(1);
    v.iCnt = kAdjustRangeCount;
    return v;
}

TAdjustVRng TAdjustVRng::fromChecked(const std::array<bool, kAdjustRangeCount>& checked)
{
    TAdjustVRng v;
    for (int i = 0; i < kAdjustRangeCount; ++i) {
        v.iArrExist[static_cast<size_t>(i)] = checked[static_cast<size_t>(i)] ? 1 : 0;
        // Keeps iCnt equal to the number of ones in iArrExist.
        v.iCnt += checked[static_cast<size_t>(i)] ? 1 : 0;
    }
    return v;
}

QString commandSelectRange(int rng)
{
    // The position is at most 7, so one digit holds it, and it is sent twice: range 11 gives
    // "MO100330000". Range 3 gives the same text, since the channel is told apart only by the
    // trigger and the adjustment order.
    const QChar h = QString::number(positionOf(rng), 16).toUpper().at(0);
    return QStringLiteral("MO10") + QLatin1Char('0') + h + h + QStringLiteral("0000");
}

QString commandAdjustTrigger(int rng)
{
    return channelOf(rng) == 0 ? QStringLiteral("OT200000") : QStringLiteral("OT600000");
}

QString commandAdjustOrder(int rng, bool admin)
{
    if (admin)
        return channelOf(rng) == 0 ? QStringLiteral("OJ5") : QStringLiteral("OJA");
    return channelOf(rng) == 0 ? QStringLiteral("OJ1") : QStringLiteral("OJ2");
}

bool isAdjustSuccess(QStringView ack)
{
    return ack == u"Y0";
}

// "Y2" gives 502, "Y7" gives 0, and "Y" alone or "N1" gives 500. "Y0" would also give 0 here, so
// test isAdjustSuccess first.
int adjustErrorNumber(bool linkFailed, QStringView ack)
{
    constexpr int kFailed = MsgIds::AdjustFailed.number();  // 501-503: the unit's answer Y1-Y3
    if (linkFailed || ack.size() < 2 || ack.front() != QLatin1Char('Y'))
        return kFailed;
    const QStringView rest = ack.mid(1);
    // Checked by hand because toInt would also accept a sign or leading blanks: "Y+1" must give
    // 500, not 501.
    for (QChar c : rest)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return kFailed;
    bool ok = false;
    const int n = rest.toInt(&ok);
    if (ok && n >= 1 && n <= 3)
        return kFailed + n;
    return kAdjustUnknownAnswer;  // digits only: a number, but none the tool knows (or too long)
}

int factoryResetDigit(QStringView ack)
{
    // isDigit also accepts the digits of other scripts; the comparison with '9' keeps those out of
    // the subtraction below.
    if (ack.size() < 2 || !ack.at(1).isDigit() || ack.at(1).unicode() > '9')
        return 0;
    return ack.at(1).unicode() - '0';
}

bool isFactoryResetDone(QStringView ack)
{
    return ack == u"Y8";
}

QString firmwareVersionSuffix(QStringView ack)
{
    // Each character falls back by itself: "Y1" gives " - F/W 1.?.0".
    const QChar major = ack.size() > 1 ? ack.at(1) : QLatin1Char('?');
    const QChar minor = ack.size() > 2 ? ack.at(2) : QLatin1Char('?');
    return QStringLiteral(" - F/W ") + major + QLatin1Char('.') + minor + QStringLiteral(".0");
}

QString mainteCaption(const QString& title, bool admin, const QString& programVersion, QStringView mrAck)
{
    return title + (admin ? QStringLiteral(" - Version ") : QStringLiteral(" - Ver. ")) + programVersion +
           firmwareVersionSuffix(mrAck);
}

}  // namespace varnelta::maintenance
