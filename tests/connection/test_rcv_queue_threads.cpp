// The purge before every command (main thread) and a stream reader on its own thread share the
// receive queue through the queue lock: no byte is read by both, none is lost between them.
#include "ByteChunkQueue.h"
#include "CommandDispatcher.h"
#include "ScriptedLink.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    TConnectionState conn;
    FillingLink link;
    TFtdiUSB usb(conn, link);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> streamed{0};

    conn.gbThreadRun = true;
    std::thread reader([&] {
        while (!stop) {
            RcvQueueLock lk(conn.rcvQueueMutex);
            if (usb.QueryRcvQueue() == 0 && conn.gRcvCount > 0)
                streamed += usb.ReadRcvQueue(conn.gRcvCount);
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
    conn.gbThreadRun = false;

    RcvQueueLock lk(conn.rcvQueueMutex);
    EXPECT_GT(streamed.load(), 0u);
    // Every byte produced was read exactly once, by one side or the other.
    EXPECT_EQ(link.delivered + link.queued, link.produced);
    EXPECT_LE(streamed.load(), link.delivered);
    EXPECT_EQ(link.sent.size(), static_cast<size_t>(commands));
    EXPECT_FALSE(conn.gbReadErr);
}

TEST(ByteChunkQueue, HandsEveryByteOverInOrderAndRefusesWhenFull)
{
    // A full queue refuses at once; close lets the rest drain, then pop reports the end.
    {
        TByteChunkQueue q(2);
        EXPECT_TRUE(q.tryPush({1, 2}));
        EXPECT_TRUE(q.tryPush({3}));
        TByteChunkQueue::Chunk third{4};
        EXPECT_FALSE(q.tryPush(std::move(third)));
        EXPECT_EQ(third, TByteChunkQueue::Chunk{4});  // refused chunks stay with the caller
        EXPECT_EQ(q.bytesPushed(), 3u);
        q.close();
        EXPECT_FALSE(q.tryPush({5}));
        EXPECT_EQ(q.pop(std::chrono::milliseconds(0)), (TByteChunkQueue::Chunk{1, 2}));
        EXPECT_EQ(q.pop(std::chrono::milliseconds(0)), (TByteChunkQueue::Chunk{3}));
        EXPECT_FALSE(q.pop(std::chrono::milliseconds(0)).has_value());
        EXPECT_TRUE(q.closedAndEmpty());
    }
    // A reader thread streams 4 MB in chunks of varying size; the writer gets every byte in
    // order. A refused chunk is offered again (here the writer keeps up; the count shows it).
    TByteChunkQueue q(8);
    constexpr uint32_t kTotal = 4u << 20;
    std::atomic<int> refused{0};
    std::thread reader([&] {
        uint32_t next = 0;
        while (next < kTotal) {
            const uint32_t n = std::min<uint32_t>(kTotal - next, 1000 + next % 7919);
            TByteChunkQueue::Chunk c(n);
            for (uint32_t i = 0; i < n; ++i)
                c[i] = static_cast<uint8_t>((next + i) * 31u);
            while (!q.tryPush(std::move(c)))
                ++refused;
            next += n;
        }
        q.close();
    });
    uint32_t received = 0;
    bool inOrder = true;
    while (!q.closedAndEmpty()) {
        const auto c = q.pop(std::chrono::milliseconds(100));
        if (!c)
            continue;
        for (uint8_t b : *c)
            inOrder = inOrder && b == static_cast<uint8_t>(received++ * 31u);
    }
    reader.join();
    EXPECT_EQ(received, kTotal);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(q.bytesPushed(), kTotal);
}
