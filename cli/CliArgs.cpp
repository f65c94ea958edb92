/*
 * Sorts a command's words into options, operands and a first error, and reads digit strings into
 * numbers. The parser walks the words once and stops at the first wrong one, so what was read
 * before it stays in the result beside the error. Option values stay text; turning one into a
 * number is a separate step.
 */
#include "CliArgs.h"

namespace varnelta::cli {

TParsedArgs parseArgs(const QStringList& args, const std::set<QString>& valued, const std::set<QString>& flags)
{
    TParsedArgs out;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (optionsEnded || !a.startsWith(QStringLiteral("--")) || a == QStringLiteral("-")) {
            out.operands << a;
            continue;
        }
        if (a == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = a.mid(2);
        QString value;
        bool inlineValue = false;
        // The first '=' splits the word: --at=a=b gives the name at and the value a=b.
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            inlineValue = true;
        }
        if (valued.count(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    out.error = QStringLiteral("option --%1 needs a value").arg(name);
                    return out;
                }
                // The next word is taken as it stands, even when it starts with "--", and the loop
                // steps over it.
                value = args[++i];
            }
            out.options.insert(name, value);
        } else if (flags.count(name)) {
            if (inlineValue) {
                out.error = QStringLiteral("option --%1 takes no value").arg(name);
                return out;
            }
            out.options.insert(name, QString());
        } else {
            out.error = QStringLiteral("unknown option --%1").arg(name);
            return out;
        }
    }
    return out;
}

std::optional<qint64> parseCount(const QString& text)
{
    // Eighteen digits stay below the qint64 limit of about 9.2e18, so the loop cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

}  // namespace varnelta::cli
