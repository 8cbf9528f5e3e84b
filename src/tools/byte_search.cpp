/*
 * Finds, replaces and splits byte strings, counting positions from 1 and returning 0 for no match.
 * position uses a string_view find, and splitwords starts its scan from position's result.
 * positionquoted, splitquoted and replacebytesquoted walk the bytes one at a time instead,
 * flipping a quoted flag at each double-quote byte so that matches inside quotes are ignored.
 * splitat is the one loop behind both line splitters.
 */
#include "tools/byte_search.h"

#include <string_view>

#include "tools/conversion.h"
#include "tools/log.h"

namespace {

constexpr uint8_t kQuote = 34;

std::string_view view(const Bytes& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

int64_t length(const Bytes& b) { return static_cast<int64_t>(b.size()); }

// sub lies wholly inside text from 0-based index i on and equals it there.
bool matchesat(const Bytes& text, const Bytes& sub, int64_t i) {
  return i >= 0 && length(text) - i >= length(sub) && view(text).substr(i, sub.size()) == view(sub);
}

void appendrange(Bytes& out, const Bytes& text, int64_t from, int64_t to) {
  if (to > from) out.insert(out.end(), text.begin() + from, text.begin() + to);
}

}  // namespace

int64_t position(const Bytes& text, const Bytes& sub, int64_t start) {
  if (start < 1) [[unlikely]] {
    printlog("position: Startposition must be >= 1 (" + stringfromutf8bytes(sub) + ")");
    return 0;
  }
  // An empty sub, or one longer than what remains from start, gives 0 before find is called.
  // Example: text "abcabc", sub "bc" and start 3 search from index 2, find index 4 and return 5.
  if (sub.empty() || length(text) - length(sub) < start - 1) return 0;
  size_t found = view(text).find(view(sub), static_cast<size_t>(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<int64_t>(found) + 1;
}

int64_t positionquoted(const Bytes& text, const Bytes& sub, int64_t start) {
  if (start < 1) [[unlikely]] {
    printlog("position: Startposition must be >= 1");
    return 0;
  }
  int64_t last = length(text) - length(sub);
  if (sub.empty() || last < start - 1) return 0;  // an empty sub never matches
  // The quoted state is counted from start, not from the beginning of the text.
  bool quoted = false;
  for (int64_t i = start - 1; i <= last; ++i) {
    if (text[i] == kQuote) quoted = !quoted;
    if (!quoted && matchesat(text, sub, i)) return i + 1;
  }
  return 0;
}

Bytes splitwords(const Bytes& text, const Bytes& find, const Bytes& replacement, int64_t start,
                 bool all) {
  // position also rules out an empty find, so the loop below never meets a zero-length match; with
  // no match the text comes back unchanged.
  int64_t p = position(text, find, start);
  if (p == 0) return text;
  Bytes out(text.begin(), text.begin() + (p - 1));
  int64_t copied = p - 1;
  int64_t i = p - 1;
  const int64_t last = length(text) - length(find);
  // Matches do not overlap, because the scan jumps past each one. Example: "aaa" with find "aa"
  // and all set gives the replacement followed by "a".
  while (i <= last) {
    if (matchesat(text, find, i)) {
      appendrange(out, text, copied, i);
      out.insert(out.end(), replacement.begin(), replacement.end());
      copied = i + length(find);
      if (!all) break;
      i += length(find);
    } else {
      ++i;
    }
  }
  appendrange(out, text, copied, length(text));
  return out;
}

namespace {

template <class IsDelimiter>
std::vector<Bytes> splitat(const Bytes& text, const IsDelimiter& isdelimiter) {
  std::vector<Bytes> pieces;
  size_t begin = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Two delimiters in a row give an empty piece, and an empty text gives no pieces.
    if (isdelimiter(text[i])) {
      pieces.emplace_back(text.begin() + begin, text.begin() + i);
      begin = i + 1;
    }
  }
  // A final delimiter adds no empty piece behind it.
  if (begin < text.size()) pieces.emplace_back(text.begin() + begin, text.end());
  return pieces;
}

}  // namespace

std::vector<Bytes> joinbyteslines(const Bytes& text, uint8_t delimiter) {
  return splitat(text, [delimiter](uint8_t b) { return b == delimiter; });
}

std::vector<Bytes> joinbyteslines2(const Bytes& text) {
  // A CR LF pair splits twice, so "a", CR, LF, "b" gives "a", an empty piece and "b".
  return splitat(text, [](uint8_t b) { return b == 13 || b == 10; });
}

Bytes bytesarraymap(const std::vector<Bytes>& pieces, uint8_t separator) {
  Bytes out;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (k > 0) out.push_back(separator);
    out.insert(out.end(), pieces[k].begin(), pieces[k].end());
  }
  return out;
}

std::pair<Bytes, Bytes> splitbytesquoted(const Bytes& text, const Bytes& separator) {
  // splitquoted returns views into its argument, and B copies them out.
  const auto [before, after] = splitquoted(view(text), view(separator));
  return {B(before), B(after)};
}

std::pair<std::string_view, std::string_view> splitquoted(std::string_view text, std::string_view separator) {
  if (separator.empty()) return {{}, text};
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kQuote) {
      quoted = !quoted;
    } else if (!quoted && text[i] == separator.front() && text.compare(i, separator.size(), separator) == 0) {
      return {text.substr(0, i), text.substr(i + 1)};
    }
  }
  return {{}, text};
}

std::pair<Bytes, Bytes> replacebytesquoted(const Bytes& text, const Bytes& open,
                                           const Bytes& close) {
  // With no close the whole text counts as the contents; otherwise the whole text is the rest.
  auto notfound = [&]() -> std::pair<Bytes, Bytes> {
    if (close.empty()) return {text, {}};
    return {{}, text};
  };
  if (open.empty()) return {{}, text};
  const int64_t n = length(text);
  // When the opener is itself a double quote, quote bytes never start quoted text.
  const bool quoteisopen = open.size() == 1 && open[0] == kQuote;
  int64_t depth = 0;
  bool quoted = false;
  int64_t i = 0;
  while (i < n) {
    if (text[i] == kQuote && !quoteisopen) {
      // A quote before any opener fails. Two quotes in a row flip the state twice and leave it as
      // it was.
      if (depth == 0) return notfound();
      // The quote and every quote directly after it switch once each.
      while (i < n && text[i] == kQuote) {
        quoted = !quoted;
        ++i;
      }
      if (i >= n) return notfound();  // the run reached the last byte
      if (quoted) ++i;                // inside quotes the byte after the run is skipped
    } else if (quoted) {
      ++i;
    } else if (matchesat(text, open, i) && !(depth > 0 && open == close)) {
      ++depth;
      i += length(open);
    } else if (!close.empty() && matchesat(text, close, i)) {
      i += length(close);
      --depth;
      if (depth == 0) {
        int64_t closestart = i - length(close);
        // open sits at byte 0, since every other byte at depth 0 fails. Example: open "(", close
        // ")" and text "(a(b))c" reach depth 2, close twice and give ("a(b)", "c").
        return {Bytes(text.begin() + length(open), text.begin() + closestart),
                Bytes(text.begin() + i, text.end())};
      }
      if (depth < 0) return notfound();
    } else {
      if (depth == 0) return notfound();
      ++i;
    }
  }
  return notfound();
}
