#include "assembler/listing_lines.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "tools/reserved_memory.h"

namespace {

// The first room: a huge page, which a listing of a few thousand lines fills.
constexpr size_t kFirstRoom = size_t{2} << 20;

}  // namespace

asm_Listing::asm_Listing(std::initializer_list<std::string_view> entries) {
  for (const std::string_view entry : entries) Append(entry);
}

asm_Listing::~asm_Listing() { unmapbuffer(reinterpret_cast<uint8_t*>(text_), room_); }

asm_Listing::asm_Listing(asm_Listing&& other) noexcept
    : text_(std::exchange(other.text_, nullptr)),
      used_(std::exchange(other.used_, 0)),
      room_(std::exchange(other.room_, 0)),
      spans_(std::move(other.spans_)) {
  other.spans_.clear();
}

asm_Listing& asm_Listing::operator=(asm_Listing&& other) noexcept {
  std::swap(text_, other.text_);
  std::swap(used_, other.used_);
  std::swap(room_, other.room_);
  spans_.swap(other.spans_);
  return *this;
}

void asm_Listing::Grow(size_t bytes) {
  const size_t room = std::max({kFirstRoom, 2 * room_, bytes});
  auto* old = reinterpret_cast<uint8_t*>(text_);
  uint8_t* p = old == nullptr ? mapbuffer(room) : growbuffer(old, room_, room);
  if (p == nullptr) throw std::bad_alloc();
  text_ = reinterpret_cast<char*>(p);
  room_ = room;
}

asm_Listing::Span asm_Listing::Store(std::string_view entry) {
  // An empty entry needs no bytes; every blank shares offset 0.
  if (entry.empty()) return {0, 0};
  if (room_ - used_ < entry.size()) {
    // The entry may be one of the listing's own, which growing moves.
    const auto at = reinterpret_cast<uintptr_t>(entry.data()) - reinterpret_cast<uintptr_t>(text_);
    const bool own = text_ != nullptr && at < used_;
    Grow(used_ + entry.size());
    if (own) entry = {text_ + at, entry.size()};
  }
  std::memcpy(text_ + used_, entry.data(), entry.size());
  const size_t at = used_;
  used_ += entry.size();
  return {at, entry.size()};
}

void asm_Listing::Append(std::string_view entry) { spans_.push_back(Store(entry)); }

void asm_Listing::Replace(size_t n, std::string_view entry) {
  Span& span = spans_[n];
  if (entry.size() <= span.Length) {
    // memmove: the new text may be a part of the old one.
    if (!entry.empty()) std::memmove(text_ + span.Offset, entry.data(), entry.size());
    span.Length = entry.size();
    return;
  }
  span = Store(entry);
}

void asm_Listing::Cut(size_t n, size_t length) { spans_[n].Length = std::min(spans_[n].Length, length); }

void asm_Listing::Insert(std::span<const Insertion> entries) {
  // Moved up from the back, in the table's own room: the entries behind the
  // last position move once.
  const size_t old = spans_.size();
  spans_.resize(old + entries.size());
  size_t read = old;
  size_t write = spans_.size();
  for (size_t e = entries.size(); e-- > 0;) {
    const size_t at = std::min(entries[e].At, old);
    while (read > at) spans_[--write] = spans_[--read];
    spans_[--write] = Store(entries[e].Text);
  }
}

void asm_Listing::Clear() {
  used_ = 0;
  spans_.clear();
}
