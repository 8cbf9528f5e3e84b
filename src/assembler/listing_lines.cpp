#include "assembler/listing_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

asm_Listing::asm_Listing(std::initializer_list<std::string_view> entries) {
  for (const std::string_view entry : entries) Append(entry);
}

asm_Listing::asm_Listing(asm_Listing&& other) noexcept
    : text_(std::move(other.text_)), spans_(std::move(other.spans_)) {
  other.spans_.clear();
}

asm_Listing& asm_Listing::operator=(asm_Listing&& other) noexcept {
  text_ = std::move(other.text_);
  spans_.swap(other.spans_);
  return *this;
}

asm_Listing::Span asm_Listing::Store(std::string_view entry) {
  // An empty entry needs no bytes; every blank shares offset 0.
  if (entry.empty()) return {0, 0};
  // The entry may be one of the listing's own, which growing moves.
  const auto at = reinterpret_cast<uintptr_t>(entry.data()) - reinterpret_cast<uintptr_t>(text_.data());
  const bool own = text_.data() != nullptr && at < text_.size();
  text_.Reserve(entry.size());
  const char* from = own ? reinterpret_cast<const char*>(text_.data()) + at : entry.data();
  std::memcpy(text_.end(), from, entry.size());
  const size_t offset = text_.size();
  text_.Extend(entry.size());
  return {offset, entry.size()};
}

void asm_Listing::Append(std::string_view entry) { spans_.push_back(Store(entry)); }

void asm_Listing::Replace(size_t n, std::string_view entry) {
  Span& span = spans_[n];
  if (entry.size() <= span.Length) {
    // memmove: the new text may be a part of the old one.
    if (!entry.empty()) std::memmove(text_.data() + span.Offset, entry.data(), entry.size());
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
  text_.Clear();
  spans_.clear();
}
