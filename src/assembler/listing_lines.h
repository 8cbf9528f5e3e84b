// The listing of one assembly as one text: every entry (a listed statement,
// its lines joined by CR, or a blank or error entry) is a stretch of one
// buffer, found by its offset and length. The buffer and the table of
// stretches keep their room from one assembly to the next, so a listing of
// 100,000 entries costs no allocation per entry. The buffer is a mapping of
// its own (tools/mapped_buffer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "tools/bytes.h"
#include "tools/mapped_buffer.h"

class asm_Listing {
 public:
  // An entry to insert before the entry At (At == size(): at the end).
  struct Insertion {
    size_t At;
    std::string_view Text;
  };

  asm_Listing() = default;
  asm_Listing(std::initializer_list<std::string_view> entries);
  asm_Listing(asm_Listing&& other) noexcept;
  asm_Listing& operator=(asm_Listing&& other) noexcept;

  size_t size() const { return spans_.size(); }
  bool empty() const { return spans_.empty(); }
  // Entry n; valid until the listing changes.
  std::string_view operator[](size_t n) const {
    return {reinterpret_cast<const char*>(text_.data()) + spans_[n].Offset, spans_[n].Length};
  }
  std::string_view back() const { return (*this)[size() - 1]; }

  // The texts that Append, Replace and Insert take may be views of the
  // listing's own entries.
  void Append(std::string_view entry);
  void Append(const Bytes& entry) { Append(std::string_view(reinterpret_cast<const char*>(entry.data()), entry.size())); }
  void AppendBlank() { spans_.push_back({0, 0}); }
  // Gives entry n a new text. A text no longer than the old one takes its
  // room; a longer one goes to the end of the buffer.
  void Replace(size_t n, std::string_view entry);
  // Shortens entry n to its first length bytes.
  void Cut(size_t n, size_t length);
  // Inserts all the entries in one pass, in the order given, which must be
  // that of their positions; At counts the entries before any insertion.
  void Insert(std::span<const Insertion> entries);
  // Empty, the room kept.
  void Clear();
  void Reserve(size_t entries) { spans_.reserve(entries); }

  // The entries in order, for range-for.
  class Iterator {
   public:
    Iterator(const asm_Listing* listing, size_t n) : listing_(listing), n_(n) {}
    std::string_view operator*() const { return (*listing_)[n_]; }
    Iterator& operator++() {
      ++n_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const asm_Listing* listing_;
    size_t n_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  struct Span {
    size_t Offset;
    size_t Length;
  };
  // Stores the bytes at the end of the buffer and returns their span.
  Span Store(std::string_view entry);

  MappedBuffer text_;
  std::vector<Span> spans_;
};
