// Host Unicode text in the 8-bit codes of the window fonts.
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <string>

#include "tools/log.h"
#include "windows/text_output.h"

namespace {

struct t_FontSlot {
  char32_t Unicode;
  const char* Codes;  // the font codes, each one char (Latin-1 value)
};

// Symbols outside Latin-1 that the fonts hold in a slot of their own, and the
// two ligatures written as two letters.
constexpr std::array<t_FontSlot, 40> t_FontSlots = {{
    {0x00C6, "Ae"},   {0x00D8, "0"},    {0x00E6, "ae"},   {0x0152, "Oe"},   {0x0153, "oe"},
    {0x02DA, "\xB0"}, {0x03BC, "\xB5"}, {0x03C0, "\xF0"}, {0x2013, "-"},    {0x2014, "\x9A"},
    {0x2018, "`"},    {0x2019, "\xB4"}, {0x201A, "\xB4"}, {0x201C, "\""},   {0x201D, "\""},
    {0x201E, "\""},   {0x2020, "\xBD"}, {0x2022, "\xB8"}, {0x2026, "\xBF"}, {0x2039, "<"},
    {0x203A, ">"},    {0x2070, "\xD8"}, {0x2074, "\xAA"}, {0x2075, "\xD7"}, {0x2076, "\xBA"},
    {0x2077, "\xE5"}, {0x2078, "\xE6"}, {0x2079, "\xBC"}, {0x20AC, "\xA4"}, {0x2122, "\xA8"},
    {0x2206, "\xFE"}, {0x2208, "\xA1"}, {0x220F, "\xD0"}, {0x2211, "\xDD"}, {0x221A, "\xFD"},
    {0x221E, "\xFF"}, {0x222B, "\xDE"}, {0x2260, "\xAD"}, {0x2264, "\xC5"}, {0x2265, "\xC6"},
}};

// Latin-1 characters whose slot the fonts give to one of the symbols above
// (Å holds ≤, × holds superscript five, ÿ holds infinity ...). Shown as
// themselves they would read as another symbol, so they count as missing. The
// degree and micro signs keep their slots: the ring above and the Greek mu
// drawn there are the same marks.
bool t_SlotTaken(char32_t u) {
  if (u < 0x80 || u > 0xFF || u == 0xB0 || u == 0xB5) return false;
  for (const t_FontSlot& slot : t_FontSlots) {
    const String codes = slot.Codes;
    if (codes.size() == 1 && static_cast<uint8_t>(codes[0]) == u) return true;
  }
  return false;
}

const t_FontSlot* t_FindSlot(char32_t u) {
  auto it = std::find_if(t_FontSlots.begin(), t_FontSlots.end(),
                         [u](const t_FontSlot& s) { return s.Unicode == u; });
  return it == t_FontSlots.end() ? nullptr : &*it;
}

void t_AppendScalar(String& text, uint32_t scalar) {
  icu::UnicodeString(static_cast<UChar32>(scalar)).toUTF8String(text);
}

}  // namespace

std::pair<String, bool> t_ConvertUniCode(const String& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
  icu::UnicodeString composed = U_SUCCESS(status) ? nfc->normalize(source, status) : source;
  if (U_FAILURE(status)) composed = source;

  String result;
  bool missing = false;
  for (int32_t i = 0; i < composed.length();) {
    UChar32 u = composed.char32At(i);
    i += U16_LENGTH(u);
    if (u == 10) {
      result += '\r';
    } else if (const t_FontSlot* slot = t_FindSlot(u); slot != nullptr) {
      for (const char* p = slot->Codes; *p != 0; ++p) t_AppendScalar(result, static_cast<uint8_t>(*p));
    } else if (u < 256 && !t_SlotTaken(u)) {
      t_AppendScalar(result, u);
    } else {
      String character;
      icu::UnicodeString(u).toUTF8String(character);
      printlog("t_ConvertUniCode: Missing Unicode " + character + " = " + std::to_string(u));
      result += "\x7F";
      missing = true;
    }
  }
  return {result, missing};
}
