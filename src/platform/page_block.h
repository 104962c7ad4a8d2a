// Room for bytes that begins on a page boundary, for the blocks the program
// reads files into and writes them from: the host copies between a file and
// such a block fastest (a block that began part way into a cache line made
// every read of the news file slower). The bytes are not set to anything.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace gazetron {

class PageBlock {
 public:
  static constexpr size_t kPage = 4096;

  PageBlock() = default;
  explicit PageBlock(size_t capacity) { reserve(capacity); }
  // A block moved from is left with no room.
  PageBlock(PageBlock&& other) noexcept
      : bytes_(std::move(other.bytes_)), capacity_(std::exchange(other.capacity_, 0)) {}
  PageBlock& operator=(PageBlock&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  size_t capacity() const { return capacity_; }

  // Room for at least `capacity` bytes (whole pages), the first `kept` of
  // those it holds kept in place.
  void reserve(size_t capacity, size_t kept = 0) {
    if (capacity <= capacity_) return;
    const size_t grown = (capacity + kPage - 1) / kPage * kPage;
    Bytes bigger(static_cast<char*>(::operator new (grown, std::align_val_t{kPage})));
    if (kept > 0) std::memcpy(bigger.get(), bytes_.get(), kept);
    bytes_ = std::move(bigger);
    capacity_ = grown;
  }
  // Lets the room go.
  void release() {
    bytes_.reset();
    capacity_ = 0;
  }

 private:
  struct Free {
    void operator()(char* bytes) const { ::operator delete (bytes, std::align_val_t{kPage}); }
  };
  using Bytes = std::unique_ptr<char, Free>;

  Bytes bytes_;
  size_t capacity_ = 0;
};

}  // namespace gazetron
