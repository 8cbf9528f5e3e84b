/*
 * Owns the buffer's mapping: the destructor releases it, the moves hand it over, and Grow maps or
 * enlarges it for Reserve.
 */
#include "tools/mapped_buffer.h"

#include <algorithm>
#include <new>
#include <utility>

#include "tools/reserved_memory.h"

namespace {

// The first room: a huge page, which a listing of a few thousand lines fills.
constexpr size_t kFirstRoom = size_t{2} << 20;

}  // namespace

MappedBuffer::~MappedBuffer() { unmapbuffer(text_, room_); }

MappedBuffer::MappedBuffer(MappedBuffer&& other) noexcept
    : text_(std::exchange(other.text_, nullptr)),
      used_(std::exchange(other.used_, 0)),
      room_(std::exchange(other.room_, 0)) {}

MappedBuffer& MappedBuffer::operator=(MappedBuffer&& other) noexcept {
  std::swap(text_, other.text_);
  std::swap(used_, other.used_);
  std::swap(room_, other.room_);
  return *this;
}

void MappedBuffer::Grow(size_t bytes) {
  // At least doubles the room: with 2 MiB held and 3 MiB needed it takes 4 MiB; text_ and room_
  // change only once the mapping succeeded, so a failure leaves them as they were.
  const size_t room = std::max({kFirstRoom, 2 * room_, bytes});
  uint8_t* p = text_ == nullptr ? mapbuffer(room) : growbuffer(text_, room_, room);
  if (p == nullptr) throw std::bad_alloc();
  text_ = p;
  room_ = room;
}
