// The purge before every command (main thread) and a stream reader on its own thread share the
// receive queue through the queue lock: no byte is read by both, none is lost between them.
#include "CommandDispatcher.h"
#include "ScriptedLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace varnelta;

namespace {

// A queue that gains 100 bytes on every 20th query and hands out what it holds.
class FillingLink : public test::ScriptedLink {
public:
    uint64_t queries = 0;
    uint64_t queued = 0;
    uint64_t delivered = 0;
    uint64_t produced = 0;
    FT_STATUS queueStatus(FT_HANDLE, uint32_t* rx) override
    {
        if (++queries % 20 == 0) {
            queued += 100;
            produced += 100;
        }
        *rx = static_cast<uint32_t>(queued);
        return 0;
    }
    FT_STATUS read(FT_HANDLE, void*, uint32_t len, uint32_t* got) override
    {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(len, queued));
        queued -= n;
        delivered += n;
        *got = n;
        return 0;
    }
};

}  // namespace

TEST(RcvQueueThreads, PurgeAndStreamReaderTakeTurns)
{
    resetConnectionState();
    QString ack;
    int rollF = 0;
    FillingLink link;
    TFtdiUSB usb(ack, rollF, link);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> streamed{0};

    gbThreadRun = true;
    std::thread reader([&] {
        while (!stop) {
            RcvQueueLock lk(rcvQueueMutex());
            if (QueryRcvQueue() == 0 && gRcvCount > 0)
                streamed += ReadRcvQueue(gRcvCount);
        }
    });
    // Commands go on until the reader has had its turns too (the stream reaches it).
    int commands = 0;
    while (commands < 200 || (streamed.load() == 0 && commands < 1000000)) {
        usb.PurgeInValidData();
        usb.COMMAND_SEND_noACK(QStringLiteral("LS"));
        ++commands;
    }
    stop = true;
    reader.join();
    gbThreadRun = false;

    RcvQueueLock lk(rcvQueueMutex());
    EXPECT_GT(streamed.load(), 0u);
    // Every byte produced was read exactly once, by one side or the other.
    EXPECT_EQ(link.delivered + link.queued, link.produced);
    EXPECT_LE(streamed.load(), link.delivered);
    EXPECT_EQ(link.sent.size(), static_cast<size_t>(commands));
    EXPECT_FALSE(gbReadErr);
    resetConnectionState();
}
