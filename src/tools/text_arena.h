// Texts kept for the life of one job in chunks that never move, as a bump
// allocator's string saver keeps them: saving a text is one copy, a saved
// text's view stays valid until Clear, and Clear keeps the chunks for the
// next job, so a job that saves tens of thousands of short texts (symbol
// names) allocates a few chunks once instead of one block per text.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class TextArena {
 public:
  // A copy of the text in the arena.
  std::string_view Save(std::string_view text);
  // Every saved text gone; the chunks stay for the next texts.
  void Clear();

 private:
  static constexpr size_t kChunkBytes = 64 * 1024;
  struct Chunk {
    std::unique_ptr<char[]> Bytes;
    size_t Size;
  };
  // Moves on to a chunk with room for bytes, made when none is left.
  void NextChunk(size_t bytes);

  std::vector<Chunk> chunks_;
  size_t current_ = 0;  // the chunk being filled
  size_t used_ = 0;     // its bytes in use
};
