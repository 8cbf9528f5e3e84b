// A byte buffer written from end to end and kept from one use to the next
// (the assembler's listing and report): a mapping of its own
// (tools/reserved_memory.h), filled in huge pages and grown by moving the
// mapping, so growing copies no byte and a repeated use writes into pages it
// already has. (The host text buffer of the text services is another thing:
// TextBuffer, tools/text_buffer.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class MappedBuffer {
 public:
  MappedBuffer() = default;
  ~MappedBuffer();
  MappedBuffer(MappedBuffer&& other) noexcept;
  MappedBuffer& operator=(MappedBuffer&& other) noexcept;

  uint8_t* data() { return text_; }
  const uint8_t* data() const { return text_; }
  size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }
  // Room for at least bytes more behind the text. Growing may move the text:
  // a view of it is void afterwards. std::bad_alloc when there is no room;
  // the text then stays as it was.
  void Reserve(size_t bytes) {
    if (room_ - used_ < bytes) Grow(used_ + bytes);
  }
  // The first byte behind the text, and the n bytes written there made part of it.
  uint8_t* end() { return text_ + used_; }
  void Extend(size_t n) { used_ += n; }
  void push_back(uint8_t b) {
    Reserve(1);
    text_[used_++] = b;
  }
  void Append(std::string_view bytes) {
    Reserve(bytes.size());
    if (!bytes.empty()) std::memcpy(text_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Clear() { used_ = 0; }

 private:
  void Grow(size_t bytes);

  uint8_t* text_ = nullptr;
  size_t used_ = 0;
  size_t room_ = 0;
};
