// A fixed-capacity byte ring: the read-ahead buffer of the libftdi1 driver. Bytes read from the
// bridge wait here until the caller asks for them; when the ring is full the driver stops
// reading, so the bridge keeps the rest and nothing is dropped.
#ifndef VARNELTA_FTDI_BYTE_RING_H
#define VARNELTA_FTDI_BYTE_RING_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace varnelta::ftdi {

class ByteRing {
 public:
  explicit ByteRing(size_t capacity) : buf_(capacity) {}

  size_t capacity() const { return buf_.size(); }
  size_t size() const { return size_; }
  size_t space() const { return buf_.size() - size_; }
  void clear() { head_ = size_ = 0; }

  // Appends up to n bytes; returns how many fitted.
  size_t push(const uint8_t* src, size_t n) {
    n = std::min(n, space());
    size_t tail = (head_ + size_) % buf_.size();
    size_t done = 0;
    while (done < n) {
      const size_t run = std::min(n - done, buf_.size() - tail);
      std::memcpy(buf_.data() + tail, src + done, run);
      done += run;
      tail = (tail + run) % buf_.size();
    }
    size_ += n;
    return n;
  }

  // Moves up to n of the oldest bytes to dst; returns how many.
  size_t pop(uint8_t* dst, size_t n) {
    n = std::min(n, size_);
    size_t done = 0;
    while (done < n) {
      const size_t run = std::min(n - done, buf_.size() - head_);
      std::memcpy(dst + done, buf_.data() + head_, run);
      done += run;
      head_ = (head_ + run) % buf_.size();
    }
    size_ -= n;
    if (size_ == 0) head_ = 0;
    return n;
  }

 private:
  std::vector<uint8_t> buf_;
  size_t head_ = 0;
  size_t size_ = 0;
};

}  // namespace varnelta::ftdi

#endif
