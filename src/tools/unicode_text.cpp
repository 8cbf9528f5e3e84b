/*
 * Holds the byte-level UTF-8 helpers and the ICU-backed character services. The strict decoder
 * underlies isvalidutf8, which decodes only where a non-ASCII byte starts, and nextscalar, which
 * turns each bad byte into U+FFFD. Grapheme bounds, case mapping and normalisation each take a
 * plain byte path when isasciitext holds, so ICU is reached only for non-ASCII text. ICU's break
 * iterator prototype and normalizers are built once in a never-destroyed IcuShared. Each thread
 * clones its own break iterator from that prototype, and the case functions call icushared() first
 * so the mapping data is already loaded.
 */
#include "tools/unicode_text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <memory>

#include "tools/never_destroyed.h"
#include "tools/word_scan.h"

bool isasciitext(std::string_view s) {
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

bool isbytewisetext(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    // A CR directly followed by LF fails the test because the pair is one character: "a\r\nb" has
    // 4 bytes but 3 characters.
    if (b >= 0x80 || (b == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) return false;
  }
  return true;
}

bool decodeutf8strict(std::string_view s, size_t& i, char32_t& scalar) {
  const size_t n = s.size();
  auto at = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = at(i);
  if (b0 < 0x80) {
    scalar = b0;
    ++i;
    return true;
  }
  size_t len;
  // The second byte's range is narrowed per lead byte. E0 80 80 would be an overlong NUL, which lo
  // = 0xA0 rejects, and ED A0 80 would be the surrogate U+D800, which hi = 0x9F rejects.
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return false;
  }
  // Needs i < n on entry; a sequence cut off by the end of s fails with i unchanged.
  if (n - i < len) return false;
  uint8_t b1 = at(i + 1);
  if (b1 < lo || b1 > hi) return false;
  // 0x7F >> len keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. For C3 A9 this gives 0x03,
  // then (0x03 << 6) | 0x29 = 0xE9.
  char32_t cp = b0 & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    uint8_t b = at(i + k);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  scalar = cp;
  i += len;
  return true;
}

size_t asciiprefix(std::string_view s) { return wordscan(s, 0, wordbytesabove127); }

bool isvalidutf8(std::string_view s) {
  size_t i = 0;
  char32_t c;
  // Each turn skips a run of ASCII bytes and decodes only at the first byte of 0x80 or above.
  while ((i += asciiprefix(s.substr(i))) < s.size())
    if (!decodeutf8strict(s, i, c)) return false;
  return true;
}

size_t controllength(std::string_view s, size_t i) {
  const auto b = static_cast<uint8_t>(s[i]);
  if (b < 32 || b == 127) return 1;
  // C1 controls are C2 80 to C2 9F in UTF-8.
  if (b == 0xC2 && i + 1 < s.size()) {
    const auto next = static_cast<uint8_t>(s[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

bool hascontrolcharacter(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (controllength(s, i) != 0) return true;
  return false;
}

char32_t nextscalar(std::string_view s, size_t& i) {
  char32_t c;
  if (decodeutf8strict(s, i, c)) return c;
  // Only one byte is stepped over, so E2 82 at the end of s reads as two U+FFFD, since 82 is then
  // tried as a lead byte.
  ++i;
  return 0xFFFD;
}

bool isunicodescalar(uint32_t v) { return v < 0xD800 || (v >= 0xE000 && v < 0x110000); }

// Expects a scalar below 0x110000; larger values are not checked and would give a malformed lead
// byte.
void appendscalar(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

// ICU loads its data lazily behind its own once-flags. Loading all we use
// once, under a C++ static, gives every later caller a plain happens-before
// edge to that data (and keeps ThreadSanitizer able to see it).
struct IcuShared {
  std::unique_ptr<icu::BreakIterator> breaker;  // prototype for the per-thread copies
  const icu::Normalizer2* nfd = nullptr;
  const icu::Normalizer2* nfc = nullptr;

  IcuShared() {
    UErrorCode status = U_ZERO_ERROR;
    breaker.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // A failed creation leaves a null prototype; characterbreaker then returns null and
    // graphemebounds falls back to one character per scalar.
    if (U_FAILURE(status)) breaker.reset();
    status = U_ZERO_ERROR;
    nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) nfd = nullptr;
    status = U_ZERO_ERROR;
    nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) nfc = nullptr;
    // Mapping a non-ASCII text both ways loads ICU's case data here, inside the one-time
    // construction.
    icu::UnicodeString probe = icu::UnicodeString::fromUTF8("\xC3\x84\xC3\x9F");
    probe.toLower(icu::Locale::getRoot());
    probe.toUpper(icu::Locale::getRoot());
  }
};

const IcuShared& icushared() {
  // Never destroyed: any thread may still compare texts while exit() runs.
  static const NeverDestroyed<IcuShared> shared;
  return *shared;
}

// Creating a break iterator is costly; each thread keeps its own copy.
icu::BreakIterator* characterbreaker() {
  thread_local std::unique_ptr<icu::BreakIterator> breaker(
      icushared().breaker ? icushared().breaker->clone() : nullptr);
  return breaker.get();
}

std::string toutf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

icu::UnicodeString fromutf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

}  // namespace

std::vector<size_t> graphemebounds(std::string_view s) {
  std::vector<size_t> bounds;
  bounds.reserve(s.size() + 1);
  bounds.push_back(0);
  // For "a\r\nb" the loop pushes 1, skips 2 (between CR and LF), then pushes 3 and 4, giving {0,
  // 1, 3, 4}.
  if (isasciitext(s)) {
    // Among ASCII characters only CR LF forms one character.
    for (size_t i = 1; i <= s.size(); ++i)
      if (i == s.size() || !(s[i - 1] == '\r' && s[i] == '\n')) bounds.push_back(i);
    return bounds;
  }
  icu::BreakIterator* it = characterbreaker();
  UErrorCode status = U_ZERO_ERROR;
  UText ut = UTEXT_INITIALIZER;
  utext_openUTF8(&ut, s.data(), static_cast<int64_t>(s.size()), &status);
  // The UText is closed on this path too, whether or not opening it succeeded.
  if (it == nullptr || U_FAILURE(status)) {
    // No segmentation available: fall back to one character per scalar.
    for (size_t i = 0; i < s.size();) {
      nextscalar(s, i);
      bounds.push_back(i);
    }
    utext_close(&ut);
    return bounds;
  }
  it->setText(&ut, status);
  // next() yields each boundary after the start, and 0 is already in bounds.
  for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
    bounds.push_back(static_cast<size_t>(b));
  // The iterator keeps a shallow clone of the text; drop it before ut goes.
  UText empty = UTEXT_INITIALIZER;
  // Pointing the thread's iterator at an empty text before returning leaves it holding nothing
  // that refers to s.
  utext_openUTF8(&empty, "", 0, &status);
  it->setText(&empty, status);
  utext_close(&empty);
  utext_close(&ut);
  // Guarantees the last bound is s.size(), as callers index character k by bounds[k + 1].
  if (bounds.back() != s.size()) bounds.push_back(s.size());
  return bounds;
}

std::string lowercasetext(std::string_view s) {
  if (isasciitext(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
  }
  icushared();
  icu::UnicodeString u = fromutf8(s);
  // Full mappings may change the length: "ß" uppercases to "SS" in uppercasetext.
  u.toLower(icu::Locale::getRoot());
  return toutf8(u);
}

std::string uppercasetext(std::string_view s) {
  if (isasciitext(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
  }
  icushared();
  icu::UnicodeString u = fromutf8(s);
  u.toUpper(icu::Locale::getRoot());
  return toutf8(u);
}

namespace {
std::string normalized(std::string_view s, const icu::Normalizer2* norm) {
  // ASCII text, a normalizer that failed to load, or a failed normalize all return s unchanged.
  if (isasciitext(s) || norm == nullptr) return std::string(s);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out = norm->normalize(fromutf8(s), status);
  if (U_FAILURE(status)) return std::string(s);
  return toutf8(out);
}
}  // namespace

std::string nfdtext(std::string_view s) { return normalized(s, icushared().nfd); }
std::string nfctext(std::string_view s) { return normalized(s, icushared().nfc); }
