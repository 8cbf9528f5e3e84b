#include "tools/text_arena.h"

#include <algorithm>
#include <cstring>

std::string_view TextArena::Save(std::string_view text) {
  if (text.empty()) return {};
  if (chunks_.empty() || chunks_[current_].Size - used_ < text.size()) NextChunk(text.size());
  char* at = chunks_[current_].Bytes.get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return {at, text.size()};
}

void TextArena::Clear() {
  current_ = 0;
  used_ = 0;
}

void TextArena::NextChunk(size_t bytes) {
  // A kept chunk too small for a long text is passed over, not lost: it
  // serves again after the next Clear.
  size_t next = chunks_.empty() ? 0 : current_ + 1;
  while (next < chunks_.size() && chunks_[next].Size < bytes) ++next;
  if (next == chunks_.size()) {
    const size_t size = std::max(bytes, kChunkBytes);
    chunks_.push_back({std::make_unique<char[]>(size), size});
  }
  current_ = next;
  used_ = 0;
}
