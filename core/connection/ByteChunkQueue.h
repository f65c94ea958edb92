// A bounded queue of byte chunks between the thread that reads the unit's stream and the thread
// that writes it to disk. A chunk is handed over whole (moved in, moved out), so no buffer is
// used by two threads at once; a full queue refuses the chunk instead of blocking the reader, and
// the reader counts that as lost data.
#ifndef VARNELTA_BYTE_CHUNK_QUEUE_H
#define VARNELTA_BYTE_CHUNK_QUEUE_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace varnelta {

class TByteChunkQueue {
public:
    using Chunk = std::vector<uint8_t>;

    explicit TByteChunkQueue(size_t maxChunks) : m_max(maxChunks == 0 ? 1 : maxChunks) {}

    // Adds a chunk; false (the chunk stays with the caller) when the queue is full or closed.
    bool tryPush(Chunk&& chunk)
    {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            if (m_closed || m_chunks.size() >= m_max)
                return false;
            m_bytes += chunk.size();
            m_chunks.push_back(std::move(chunk));
        }
        m_ready.notify_one();
        return true;
    }

    // The oldest chunk, waiting up to `timeout` for one; nothing on time-out, or once the queue
    // is closed and empty.
    std::optional<Chunk> pop(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lk(m_mutex);
        if (!m_ready.wait_for(lk, timeout, [this] { return !m_chunks.empty() || m_closed; }))
            return std::nullopt;
        if (m_chunks.empty())
            return std::nullopt;
        Chunk c = std::move(m_chunks.front());
        m_chunks.pop_front();
        return c;
    }

    // No more chunks are accepted; what is queued can still be taken.
    void close()
    {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            m_closed = true;
        }
        m_ready.notify_all();
    }

    bool closedAndEmpty() const
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        return m_closed && m_chunks.empty();
    }
    size_t size() const
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        return m_chunks.size();
    }
    // Bytes accepted since the queue was made.
    uint64_t bytesPushed() const
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        return m_bytes;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Chunk> m_chunks;
    size_t m_max;
    uint64_t m_bytes = 0;
    bool m_closed = false;
};

}  // namespace varnelta

#endif
