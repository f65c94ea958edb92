// Small recordings for the export tests, written with the core writers, and the helpers the tests
// share: reading a file back, listing a folder, a German locale for the C library, C++ and Qt.
#pragma once

#include "DlFile.h"
#include "PtFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <locale>
#include <string>

namespace varnelta::testing {

// Interleaved records: CH1 and CH2 bytes from the record index.
inline QByteArray pairs(int64_t n, const std::function<uint8_t(int64_t)>& ch1, const std::function<uint8_t(int64_t)>& ch2)
{
    QByteArray d;
    d.reserve(static_cast<qsizetype>(2 * n));
    for (int64_t i = 0; i < n; ++i) {
        d += static_cast<char>(ch1(i));
        d += static_cast<char>(ch2(i));
    }
    return d;
}

// A logger header: sampling index, range index and probe index per channel, offset-knob tops.
inline ZELK72PARAM loggerRecord(int sampleTime, std::array<int, 2> range, std::array<int, 2> probe,
                                std::array<int, 2> knobTop, const char* status = "OK")
{
    ZELK72PARAM rec;
    rec.SampleTime = sampleTime;
    rec.MesTime = 1;
    rec.MesUnitCode = 1;
    rec.VRange = {range[0], range[1]};
    rec.Probe = {probe[0], probe[1]};
    rec.Offset = {knobTop[0] - 12, knobTop[1] - 12};
    rec.strMesStop = status;
    return rec;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of a folder but "." and "..", hidden ones too.
inline QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A locale whose decimal point is a comma for the C library, the C++ streams and Qt alike.
class GermanLocale {
public:
    GermanLocale()
    {
        m_oldC = std::setlocale(LC_ALL, nullptr);
        m_oldCpp = std::locale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && m_dir.isValid()) {
            // Build the locale into a folder of the test's own when the system has none.
            const std::string dir = m_dir.path().toStdString();
            const std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) == 0) {
                ::setenv("LOCPATH", dir.c_str(), 1);
                std::setlocale(LC_ALL, "de_DE.UTF-8");
            }
        }
    }
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, m_oldC.c_str());
        ::unsetenv("LOCPATH");
        std::locale::global(m_oldCpp);
        QLocale::setDefault(QLocale::c());
    }
    // The folder holding the built locale (LOCPATH for a child process), empty when the system
    // has one of its own.
    QString locPath() const { return qEnvironmentVariable("LOCPATH"); }
    static bool cLibraryUsesComma()
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.3f", 1.5);
        return std::string(buf) == "1,500";
    }

private:
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    QTemporaryDir m_dir;
    std::string m_oldC;
    std::locale m_oldCpp;
};

}  // namespace varnelta::testing
