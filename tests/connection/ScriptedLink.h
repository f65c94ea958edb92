// A scripted stand-in for the device library and the bridge driver: records every command line,
// answers from a reply function, and plays a script of receive-queue lengths.
#ifndef VARNELTA_TESTS_SCRIPTED_LINK_H
#define VARNELTA_TESTS_SCRIPTED_LINK_H

#include "DeviceLink.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace varnelta::test {

// One entry per command in sending order, whichever method carried it. It is added before the
// scripted answer is produced, so failed exchanges are recorded as well.
struct Sent {
    std::string method;  // "ack", "ack-long", "noack", "data", "ack-util"
    std::string line;    // the command without its carriage return
};

struct AckReply {
    int32_t status = 0;
    std::string text = "Y";  // bytes before the carriage return
};

class ScriptedLink : public IDeviceLink {
public:
    std::vector<Sent> sent;
    // Receives the command without its carriage return; replace it to vary the answer by command.
    std::function<AckReply(const std::string&)> respond = [](const std::string&) { return AckReply{}; };
    // Data block: status of the exchange and the 2,049 bytes.
    std::function<int32_t(const std::string&, uint8_t*)> block = [](const std::string&, uint8_t* d) {
        std::memset(d, 0, 2049);
        return 0;
    };
    // Queue lengths reported by successive queries; once empty, `queueDefault` is reported.
    std::deque<uint32_t> queueScript;
    uint32_t queueDefault = 0;
    // A nonzero value makes the query fail before the script is touched: the length is not written
    // and no script entry is used up, though the query is still counted.
    FT_STATUS queueStatusResult = 0;
    FT_STATUS readResult = 0;
    int32_t openResult = 0;
    int queueQueries = 0;
    int reads = 0;
    // Largest length requested in one read, failed reads included, so a test can check how a
    // caller splits its reads.
    uint32_t largestRead = 0;
    int opens = 0;
    int closes = 0;

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const auto& s : sent)
            out.push_back(s.line);
        return out;
    }
    int count(const std::string& line) const
    {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(),
                                              [&](const Sent& s) { return s.line == line; }));
    }

    // The handle is an invented non-null value that must not be dereferenced. When opening fails,
    // the caller's handle is left as it was.
    int32_t open(FT_HANDLE* h) override
    {
        ++opens;
        if (openResult == 0)
            *h = reinterpret_cast<FT_HANDLE>(0x1234);
        return openResult;
    }
    int32_t close() override
    {
        ++closes;
        return 0;
    }
    int32_t sendOnly(const uint8_t* cmd, int32_t len) override
    {
        sent.push_back({"noack", line(cmd, len)});
        return 0;
    }
    int32_t sendCmd(const uint8_t* cmd, int32_t len, uint8_t* reply) override
    {
        return ack("ack-util", cmd, len, reply);
    }
    int32_t sendCmdAdv(const uint8_t* cmd, int32_t len, uint8_t* reply, bool longWait) override
    {
        return ack(longWait ? "ack-long" : "ack", cmd, len, reply);
    }
    // The default block function fills 2,049 bytes, so the caller's buffer must hold at least that
    // many.
    int32_t getData(const uint8_t* cmd, int32_t len, uint8_t* data) override
    {
        const std::string l = line(cmd, len);
        sent.push_back({"data", l});
        return block(l, data);
    }
    FT_STATUS queueStatus(FT_HANDLE, uint32_t* rx) override
    {
        ++queueQueries;
        if (queueStatusResult != 0)
            return queueStatusResult;
        if (!queueScript.empty()) {
            *rx = queueScript.front();
            queueScript.pop_front();
        } else {
            *rx = queueDefault;
        }
        return 0;
    }
    // A successful read delivers the full requested length, filled with 0xAA, and does not lower
    // the scripted queue lengths.
    FT_STATUS read(FT_HANDLE, void* buf, uint32_t len, uint32_t* got) override
    {
        ++reads;
        largestRead = std::max(largestRead, len);
        if (readResult != 0) {
            *got = 0;
            return readResult;
        }
        std::memset(buf, 0xAA, len);
        *got = len;
        return 0;
    }

private:
    // Removes one trailing carriage return at most, so "MV\r" is recorded as "MV" and a command
    // sent without one stays whole.
    static std::string line(const uint8_t* cmd, int32_t len)
    {
        std::string s(reinterpret_cast<const char*>(cmd), static_cast<size_t>(len));
        if (!s.empty() && s.back() == '\r')
            s.pop_back();
        return s;
    }
    // Shared by the acknowledged sends, which differ here only in the recorded method name.
    int32_t ack(const char* method, const uint8_t* cmd, int32_t len, uint8_t* reply)
    {
        const std::string l = line(cmd, len);
        sent.push_back({method, l});
        const AckReply r = respond(l);
        // Text is cut at 40 bytes, so the reply buffer needs 41 with the carriage return. "Y" with
        // status 0 writes 'Y' and '\r'; with a nonzero status the text is copied but not
        // terminated. No zero byte is added.
        std::memcpy(reply, r.text.data(), std::min<size_t>(r.text.size(), 40));
        if (r.status == 0)
            reply[std::min<size_t>(r.text.size(), 40)] = '\r';
        return r.status;
    }
};

}  // namespace varnelta::test

#endif
