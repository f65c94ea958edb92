// The CSV writer: "Time[Sec],CH1[V],CH2[V]" and one line per record, CR LF ended. Times are exact
// decimals (the record's offset from time 0 times the sample period, with as many decimals as the
// period needs); the values of the 256 counts of each channel are formatted once and copied.
#include "ExportWriters.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace varnelta::export_detail {

namespace {

struct TValueText {
    char text[32];
    int length = 0;
};

// Decimals the period needs in seconds (10 ns: 8, 10 us: 5, 1 s: 0) and the nanoseconds of one
// unit of the last decimal.
int timeDecimals(int64_t periodNs, int64_t* unitNs)
{
    int decimals = 9;
    *unitNs = 1;
    while (decimals > 0 && periodNs % (*unitNs * 10) == 0) {
        *unitNs *= 10;
        --decimals;
    }
    return decimals;
}

// v units of 10^-decimals seconds as a decimal text.
char* appendTime(char* p, int64_t v, int decimals)
{
    if (v < 0) {
        *p++ = '-';
        v = -v;
    }
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    int n = static_cast<int>(r.ptr - digits);
    if (decimals == 0) {
        std::memcpy(p, digits, static_cast<size_t>(n));
        return p + n;
    }
    if (n <= decimals) {
        *p++ = '0';
        *p++ = '.';
        for (int i = n; i < decimals; ++i)
            *p++ = '0';
        std::memcpy(p, digits, static_cast<size_t>(n));
        return p + n;
    }
    const int whole = n - decimals;
    std::memcpy(p, digits, static_cast<size_t>(whole));
    p += whole;
    *p++ = '.';
    std::memcpy(p, digits + whole, static_cast<size_t>(decimals));
    return p + decimals;
}

} // namespace

BlockEnd writeCsv(const TExportJob& job, TExportFile& out, QString* error)
{
    QByteArray header = "Time[Sec]";
    for (int ch = 0; ch < 2; ++ch)
        if (job.channel[static_cast<size_t>(ch)])
            header += ",CH" + QByteArray::number(ch + 1) + '[' + job.scale[static_cast<size_t>(ch)].unit + ']';
    header += "\r\n";
    if (!out.write(header.constData(), header.size(), error))
        return BlockEnd::SinkFailed;
    job.bytesOut += header.size();

    std::array<std::array<TValueText, 256>, 2> values;
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t s = 0; s < 256; ++s) {
            const QByteArray t = exportNumberText(job.value[ch][s]);
            TValueText& v = values[ch][s];
            v.text[0] = ',';
            std::memcpy(v.text + 1, t.constData(), static_cast<size_t>(t.size()));
            v.length = static_cast<int>(t.size()) + 1;
        }

    int64_t unitNs = 1;
    const int decimals = timeDecimals(job.periodNs, &unitNs);
    const int64_t periodUnits = job.periodNs / unitNs;
    const bool ch1 = job.channel[0], ch2 = job.channel[1];

    // A line: a time of at most 21 characters, two values of at most 32, CR LF.
    constexpr int64_t kLineMax = 96;
    std::vector<char> text(static_cast<size_t>(kBlockRecords * kLineMax));
    return forEachBlock(job, job.first, job.count, [&](const uint8_t* pairs, int64_t n, int64_t index) {
        char* p = text.data();
        int64_t t = (index - job.zeroRecord) * periodUnits;
        for (int64_t i = 0; i < n; ++i, t += periodUnits) {
            p = appendTime(p, t, decimals);
            if (ch1) {
                const TValueText& v = values[0][pairs[2 * i]];
                std::memcpy(p, v.text, sizeof v.text);
                p += v.length;
            }
            if (ch2) {
                const TValueText& v = values[1][pairs[2 * i + 1]];
                std::memcpy(p, v.text, sizeof v.text);
                p += v.length;
            }
            *p++ = '\r';
            *p++ = '\n';
        }
        const int64_t bytes = p - text.data();
        if (!out.write(text.data(), bytes, error))
            return false;
        job.bytesOut += bytes;
        return true;
    });
}

} // namespace varnelta::export_detail
