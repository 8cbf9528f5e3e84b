#include "tools/string_functions.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "tools/unicode_text.h"

namespace {

constexpr int64_t kMaxRepeat = 32767;

int64_t charcount(const std::vector<size_t>& bounds) {
  return static_cast<int64_t>(bounds.size()) - 1;
}

// Units in which a search compares text: the characters, except that the CR
// and the LF of a CR LF pair are units of their own, so that "\r" or "\n" is
// found inside the pair (firstline and line splitting rely on that).
std::vector<size_t> searchbounds(std::string_view s, const std::vector<size_t>& characters) {
  std::vector<size_t> out;
  out.reserve(characters.size() + 4);
  out.push_back(0);
  for (size_t k = 1; k < characters.size(); ++k) {
    size_t start = characters[k - 1], end = characters[k];
    if (end - start == 2 && s[start] == '\r' && s[start + 1] == '\n') out.push_back(start + 1);
    out.push_back(end);
  }
  return out;
}

struct Match {
  size_t start = std::string::npos;  // byte offsets in the text
  size_t end = std::string::npos;
  bool found() const { return start != std::string::npos; }
};

// Finds sub in text again and again without preparing the text twice.
// Canonically equivalent sequences match; a match begins and ends on unit
// boundaries, so "e" never matches the start of "e" + accent.
class TextSearch {
 public:
  TextSearch(std::string_view text, std::string_view sub,
             const std::vector<size_t>* characters = nullptr)
      : text_(text), sub_(sub) {
    if (sub.empty()) return;
    bytewise_ = isasciitext(text) && isasciitext(sub);
    if (bytewise_) return;  // every byte boundary is a unit boundary
    // Compare the canonical decompositions; decomposition never crosses a
    // character boundary, so the text decomposes unit by unit.
    bounds_ = searchbounds(text, characters ? *characters : graphemebounds(text));
    decomposed_.reserve(text.size());
    unitstart_.reserve(bounds_.size());
    for (size_t k = 0; k + 1 < bounds_.size(); ++k) {
      unitstart_.push_back(decomposed_.size());
      std::string_view unit = text.substr(bounds_[k], bounds_[k + 1] - bounds_[k]);
      if (isasciitext(unit)) decomposed_ += unit;
      else decomposed_ += nfdtext(unit);
    }
    unitstart_.push_back(decomposed_.size());
    key_ = nfdtext(sub);
  }

  // The first match at or after byte offset from, a unit boundary.
  Match next(size_t from) const {
    if (sub_.empty() || from > text_.size()) return {};
    if (bytewise_) {
      size_t pos = text_.find(sub_, from);
      if (pos == std::string::npos) return {};
      return {pos, pos + sub_.size()};
    }
    size_t unit = std::lower_bound(bounds_.begin(), bounds_.end(), from) - bounds_.begin();
    for (size_t pos = decomposed_.find(key_, unitstart_[unit]); pos != std::string::npos;
         pos = decomposed_.find(key_, pos + 1)) {
      auto first = std::lower_bound(unitstart_.begin(), unitstart_.end(), pos);
      if (first == unitstart_.end() || *first != pos) continue;
      auto last = std::lower_bound(first, unitstart_.end(), pos + key_.size());
      if (last == unitstart_.end() || *last != pos + key_.size()) continue;
      return {bounds_[first - unitstart_.begin()], bounds_[last - unitstart_.begin()]};
    }
    return {};
  }

 private:
  std::string_view text_, sub_;
  bool bytewise_ = true;
  std::vector<size_t> bounds_;     // unit boundaries in the text
  std::string decomposed_;         // the text, decomposed unit by unit
  std::vector<size_t> unitstart_;  // where each unit begins in decomposed_
  std::string key_;                // sub, decomposed
};

// Number of characters wholly in front of byte offset pos.
int64_t charsbefore(const std::vector<size_t>& bounds, size_t pos) {
  return static_cast<int64_t>(std::upper_bound(bounds.begin(), bounds.end(), pos) - bounds.begin()) - 1;
}

bool iswhitespace(char32_t c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// The text without white space (Zs and tab) at both ends.
std::string_view stripends(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    size_t i = begin;
    if (!iswhitespace(nextscalar(s, i))) break;
    begin = i;
  }
  size_t end = s.size();
  while (end > begin) {
    size_t start = end - 1;  // find the start of the last scalar
    while (start > begin && (static_cast<uint8_t>(s[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    size_t i = start;
    char32_t c = nextscalar(s, i);
    if (i != end) {  // not one valid scalar: the last byte alone
      start = end - 1;
      c = 0xFFFD;
    }
    if (!iswhitespace(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

}  // namespace

String left(const String& text, int64_t n) {
  if (n < 1) return "";
  if (isbytewisetext(text)) return text.substr(0, static_cast<size_t>(std::min<int64_t>(n, text.size())));
  std::vector<size_t> bounds = graphemebounds(text);
  if (n >= charcount(bounds)) return text;
  return text.substr(0, bounds[n]);
}

String mid(const String& text, int64_t p) {
  if (p < 2) return text;
  if (isbytewisetext(text))
    return p > static_cast<int64_t>(text.size()) ? "" : text.substr(static_cast<size_t>(p - 1));
  std::vector<size_t> bounds = graphemebounds(text);
  if (p > charcount(bounds)) return "";
  return text.substr(bounds[p - 1]);
}

String midlen(const String& text, int64_t p, int64_t n) {
  if (n < 1) return "";
  if (p < 2) p = 1;
  if (isbytewisetext(text)) {
    if (p > static_cast<int64_t>(text.size())) return "";
    return text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(std::min<int64_t>(n, text.size())));
  }
  std::vector<size_t> bounds = graphemebounds(text);
  int64_t count = charcount(bounds);
  if (p > count) return "";
  int64_t last = n > count - (p - 1) ? count : p - 1 + n;
  return text.substr(bounds[p - 1], bounds[last] - bounds[p - 1]);
}

String stringprefix(int64_t n, const String& text) {
  // A negative count gives the empty text, as left does.
  return left(text, n);
}

String charat(const String& text, int64_t i) {
  if (i < 1) return "";
  if (isbytewisetext(text))
    return i > static_cast<int64_t>(text.size()) ? "" : text.substr(static_cast<size_t>(i - 1), 1);
  std::vector<size_t> bounds = graphemebounds(text);
  if (i > charcount(bounds)) return "";
  return text.substr(bounds[i - 1], bounds[i] - bounds[i - 1]);
}

int64_t asc(const String& text) {
  if (text.empty()) return 0;
  size_t i = 0;
  return nextscalar(text, i);
}

int64_t ascat(const String& text, int64_t i) { return asc(charat(text, i)); }

String chrstring(int64_t code) {
  if (code < 0) return "";
  uint32_t v = static_cast<uint32_t>(code);
  String out;
  appendscalar(out, isunicodescalar(v) ? v : 0);
  return out;
}

int64_t upperchar(int64_t code) {
  if (code < 0) return 0;
  return asc(uppercasetext(chrstring(code)));
}

int64_t lowerchar(int64_t code) {
  if (code < 0) return 0;
  return asc(lowercasetext(chrstring(code)));
}

String uppercased(const String& text) { return uppercasetext(text); }

String firstline(const String& text) {
  // CR and LF always begin a search unit, so plain byte search is exact here.
  size_t p = text.find('\r');
  if (p == String::npos) p = text.find('\n');
  return p == String::npos ? text : text.substr(0, p);
}

int64_t findfrom(const String& text, const String& sub, int64_t start) {
  if (sub.empty()) return 0;
  if (isbytewisetext(text) && isasciitext(sub)) {
    int64_t from = start >= 2 ? start - 1 : 0;
    if (from >= static_cast<int64_t>(text.size())) return 0;
    size_t pos = text.find(sub, static_cast<size_t>(from));
    return pos == String::npos ? 0 : static_cast<int64_t>(pos) - from + start;
  }
  std::vector<size_t> bounds = graphemebounds(text);
  size_t from = 0;
  int64_t skipped = 0;
  if (start >= 2) {
    if (start > charcount(bounds)) return 0;
    from = bounds[start - 1];
    skipped = start - 1;
  }
  Match m = TextSearch(text, sub, &bounds).next(from);
  if (!m.found()) return 0;
  return charsbefore(bounds, m.start) - skipped + start;
}

String replacestring(const String& text, const String& find, const String& replacement, bool all) {
  TextSearch search(text, find);
  Match m = search.next(0);
  if (!m.found()) return text;
  String out;
  size_t copied = 0;
  while (m.found()) {
    out.append(text, copied, m.start - copied);
    out += replacement;
    copied = m.end;
    if (!all) break;
    m = search.next(m.end);
  }
  out.append(text, copied);
  return out;
}

String trim(const String& text) {
  std::string_view core = stripends(text);
  String out;
  out.reserve(core.size());
  for (char c : core)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

String centerstring(const String& text, int64_t width) {
  String core(stripends(text));
  int64_t length = isbytewisetext(core) ? static_cast<int64_t>(core.size()) : charcount(graphemebounds(core));
  if (length < width) return spaces((width - length) / 2) + core;
  return core;
}

String spaces(int64_t n) {
  if (n < 1 || n > kMaxRepeat) return "";
  return String(static_cast<size_t>(n), ' ');
}

String repeatstring(const String& text, int64_t n) {
  if (n < 1 || n > kMaxRepeat || text.empty()) return "";
  String out;
  out.reserve(text.size() * static_cast<size_t>(n));
  for (int64_t k = 0; k < n; ++k) out += text;
  return out;
}

void noop() {}
