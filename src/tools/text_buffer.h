// The host text buffer: a byte string in the system's own 8-bit character
// set, lines separated by CR (13). Text services, the monitors and the
// catalogue write into it; emulated programs read it back from the front.
// Used on the emulated processor's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <optional>
#include <utility>

#include "tools/bytes.h"

// Writers append at the end; the reader takes bytes from the front by moving
// a read position, so a program reading back a dump of megabytes byte by
// byte costs one step per byte. Everything but take() sees the unread bytes
// only.
class TextBuffer {
 public:
  using value_type = uint8_t;
  using const_iterator = Bytes::const_iterator;
  using iterator = const_iterator;

  TextBuffer() = default;
  TextBuffer& operator=(Bytes text) {
    text_ = std::move(text);
    read_ = 0;
    return *this;
  }

  void clear() {
    text_.clear();
    read_ = 0;
  }
  void push_back(uint8_t byte) { text_.push_back(byte); }
  void append(const Bytes& bytes) { text_.insert(text_.end(), bytes.begin(), bytes.end()); }

  // The first unread byte, nothing when everything has been read.
  std::optional<uint8_t> take() {
    if (read_ == text_.size()) return std::nullopt;
    const uint8_t byte = text_[read_++];
    if (read_ == text_.size()) clear();
    return byte;
  }

  bool empty() const { return read_ == text_.size(); }
  size_t size() const { return text_.size() - read_; }
  const_iterator begin() const { return text_.begin() + static_cast<std::ptrdiff_t>(read_); }
  const_iterator end() const { return text_.end(); }
  Bytes bytes() const { return Bytes(begin(), end()); }

  friend bool operator==(const TextBuffer& buffer, const Bytes& bytes) {
    return buffer.size() == bytes.size() && std::equal(buffer.begin(), buffer.end(), bytes.begin());
  }

 private:
  Bytes text_;
  size_t read_ = 0;  // bytes already taken from the front
};

extern TextBuffer& cpu_TextBuffer;
