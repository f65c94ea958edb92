// The message table's ids by name, e.g. MsgIds::SearchFoundNoTrigger for "MSGI0705". A name's
// code is the table's id; group() and number() give the parts that the numbered message calls
// ("MSGI%.4d" of an information, "MSGE%.4d" of an error or warning) take.
#pragma once

#include <QLatin1StringView>
#include <QString>

struct TMsgId {
    const char* code;  // "MSGI0705": group "MSGI" or "MSGE" and four digits

    // 'I' (information, question, label) or 'E' (error, warning).
    constexpr char group() const { return code[3]; }
    // The four digits as a number: 705 of "MSGI0705".
    constexpr int number() const
    {
        return (code[4] - '0') * 1000 + (code[5] - '0') * 100 + (code[6] - '0') * 10 + (code[7] - '0');
    }

    QLatin1StringView view() const { return QLatin1StringView(code); }
    QString toString() const { return QString::fromLatin1(code); }
    // The id where a message id is taken as text.
    operator QString() const { return toString(); }

    friend bool operator==(TMsgId a, TMsgId b) { return a.view() == b.view(); }
    friend bool operator==(const QString& s, TMsgId id) { return s == id.view(); }
};

namespace MsgIds {
#define VARNELTA_MSG_ID(name, id) inline constexpr TMsgId name{id};
#include "locale/MsgIds.def"
#undef VARNELTA_MSG_ID

// Every named id, in the order of MsgIds.def.
inline constexpr TMsgId kAll[] = {
#define VARNELTA_MSG_ID(name, id) name,
#include "locale/MsgIds.def"
#undef VARNELTA_MSG_ID
};

// Ids the table has no built-in text for, so not in kAll: the lookup gives an empty text.
inline constexpr TMsgId LoggerCollapsed{"MSGE0015"};  // the logger's collapse notice below the graph
}  // namespace MsgIds
