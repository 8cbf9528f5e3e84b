#include "windows/host_keys.h"

#include "tools/unicode_text.h"

namespace {

constexpr uint64_t kCapsLock = 1u << 16;
constexpr uint64_t kShift = 1u << 17;
constexpr uint64_t kControl = 1u << 18;
constexpr uint64_t kOption = 1u << 19;
constexpr uint64_t kCommand = 1u << 20;
constexpr uint64_t kNumericPad = 1u << 21;
constexpr uint64_t kHelp = 1u << 22;
constexpr uint64_t kFunction = 1u << 23;

// What a key types.
enum class Types : uint8_t {
  Layout,    // the layout's characters (with control and option applied)
  Fixed,     // always Char, whatever the layout
  Tab,       // tab, or back-tab with shift
  Modifier,  // nothing: the key is the modifier Flags names
};

struct PhysicalKey {
  uint16_t ScanCode;
  uint8_t KeyCode;
  Types Kind = Types::Layout;
  char32_t Char = 0;
  uint64_t Flags = 0;  // flags the key itself sets (keypad, function, help)
};

constexpr uint64_t kArrow = kNumericPad | kFunction;

// By position: a PC key has the virtual key code of the key in its place on a
// Macintosh ISO keyboard (the key left of 1 is 10, the one beside the left
// shift 50, num lock the keypad's clear key, insert the help key).
constexpr PhysicalKey kKeys[] = {
    {1, 53, Types::Fixed, 0x1B},
    {2, 18}, {3, 19}, {4, 20}, {5, 21}, {6, 23}, {7, 22}, {8, 26}, {9, 28}, {10, 25}, {11, 29},
    {12, 27}, {13, 24},
    {14, 51, Types::Fixed, 0x7F},
    {15, 48, Types::Tab},
    {16, 12}, {17, 13}, {18, 14}, {19, 15}, {20, 17}, {21, 16}, {22, 32}, {23, 34}, {24, 31},
    {25, 35}, {26, 33}, {27, 30},
    {28, 36, Types::Fixed, 0x0D},
    {29, 59, Types::Modifier, 0, kControl},
    {30, 0}, {31, 1}, {32, 2}, {33, 3}, {34, 5}, {35, 4}, {36, 38}, {37, 40}, {38, 37},
    {39, 41}, {40, 39}, {41, 10},
    {42, 56, Types::Modifier, 0, kShift},
    {43, 42}, {44, 6}, {45, 7}, {46, 8}, {47, 9}, {48, 11}, {49, 45}, {50, 46}, {51, 43},
    {52, 47}, {53, 44},
    {54, 60, Types::Modifier, 0, kShift},
    {55, 67, Types::Fixed, '*', kNumericPad},
    {56, 58, Types::Modifier, 0, kOption},
    {57, 49},
    {58, 57, Types::Modifier, 0, kCapsLock},
    {59, 122, Types::Fixed, 0xF704, kFunction}, {60, 120, Types::Fixed, 0xF705, kFunction},
    {61, 99, Types::Fixed, 0xF706, kFunction},  {62, 118, Types::Fixed, 0xF707, kFunction},
    {63, 96, Types::Fixed, 0xF708, kFunction},  {64, 97, Types::Fixed, 0xF709, kFunction},
    {65, 98, Types::Fixed, 0xF70A, kFunction},  {66, 100, Types::Fixed, 0xF70B, kFunction},
    {67, 101, Types::Fixed, 0xF70C, kFunction}, {68, 109, Types::Fixed, 0xF70D, kFunction},
    {69, 71, Types::Fixed, 0xF739, kNumericPad},
    {71, 89, Types::Fixed, '7', kNumericPad}, {72, 91, Types::Fixed, '8', kNumericPad},
    {73, 92, Types::Fixed, '9', kNumericPad}, {74, 78, Types::Fixed, '-', kNumericPad},
    {75, 86, Types::Fixed, '4', kNumericPad}, {76, 87, Types::Fixed, '5', kNumericPad},
    {77, 88, Types::Fixed, '6', kNumericPad}, {78, 69, Types::Fixed, '+', kNumericPad},
    {79, 83, Types::Fixed, '1', kNumericPad}, {80, 84, Types::Fixed, '2', kNumericPad},
    {81, 85, Types::Fixed, '3', kNumericPad}, {82, 82, Types::Fixed, '0', kNumericPad},
    {83, 65, Types::Fixed, '.', kNumericPad},
    {86, 50},
    {87, 103, Types::Fixed, 0xF70E, kFunction}, {88, 111, Types::Fixed, 0xF70F, kFunction},
    {96, 76, Types::Fixed, 0x03, kNumericPad},
    {97, 62, Types::Modifier, 0, kControl},
    {98, 75, Types::Fixed, '/', kNumericPad},
    {100, 61, Types::Modifier, 0, kOption},
    {102, 115, Types::Fixed, 0xF729, kFunction},
    {103, 126, Types::Fixed, 0xF700, kArrow},
    {104, 116, Types::Fixed, 0xF72C, kFunction},
    {105, 123, Types::Fixed, 0xF702, kArrow},
    {106, 124, Types::Fixed, 0xF703, kArrow},
    {107, 119, Types::Fixed, 0xF72B, kFunction},
    {108, 125, Types::Fixed, 0xF701, kArrow},
    {109, 121, Types::Fixed, 0xF72D, kFunction},
    {110, 114, Types::Fixed, 0xF746, kFunction | kHelp},
    {111, 117, Types::Fixed, 0xF728, kFunction},
    {117, 81, Types::Fixed, '=', kNumericPad},
    {125, 55, Types::Modifier, 0, kCommand},
    {126, 54, Types::Modifier, 0, kCommand},
    {183, 105, Types::Fixed, 0xF710, kFunction}, {184, 107, Types::Fixed, 0xF711, kFunction},
    {185, 113, Types::Fixed, 0xF712, kFunction}, {186, 106, Types::Fixed, 0xF713, kFunction},
    {187, 64, Types::Fixed, 0xF714, kFunction},  {188, 79, Types::Fixed, 0xF715, kFunction},
    {189, 80, Types::Fixed, 0xF716, kFunction},  {190, 90, Types::Fixed, 0xF717, kFunction},
};

// What the option key types on a German Macintosh keyboard, by virtual key
// code, without and with shift. Linux layouts type nothing of their own with
// Alt, and programs expect these characters (the key table maps many of them
// onto the system's character set). "" is a dead key (it types nothing by
// itself); nullptr leaves the layout's own character.
struct OptionKey {
  uint8_t KeyCode;
  const char* Plain;
  const char* Shifted;
};

constexpr OptionKey kGermanOptionLayer[] = {
    {10, "„", "“"},     {18, "¡", "¬"},     {19, "“", "”"},    {20, "¶", nullptr},
    {21, "¢", nullptr}, {23, "[", nullptr}, {22, "]", nullptr}, {26, "|", "\\"},
    {28, "{", nullptr}, {25, "}", nullptr}, {29, "≠", nullptr}, {27, "¿", nullptr},
    {12, "«", "»"},     {13, "∑", "„"},     {14, "€", "‰"},    {15, "®", nullptr},
    {17, "†", nullptr}, {16, "Ω", nullptr}, {32, "", nullptr},  {34, "⁄", nullptr},
    {31, "ø", "Ø"},     {35, "π", "∏"},     {33, "•", "°"},    {30, "±", nullptr},
    {0, "å", "Å"},      {1, "‚", nullptr},  {2, "∂", "™"},     {3, "ƒ", nullptr},
    {5, "©", nullptr},  {4, "ª", nullptr},  {38, "º", nullptr}, {40, "∆", nullptr},
    {37, "@", nullptr}, {41, "œ", "Œ"},     {39, "æ", "Æ"},    {42, "‘", "’"},
    {50, "≤", "≥"},     {6, "¥", "‡"},      {7, "≈", nullptr},  {8, "ç", "Ç"},
    {9, "√", "◊"},      {11, "∫", "‹"},     {45, "", "›"},     {46, "µ", nullptr},
    {43, "∞", nullptr}, {47, "…", "÷"},     {44, "–", "—"},
};

const PhysicalKey* FindKey(uint32_t scancode) {
  for (const PhysicalKey& key : kKeys)
    if (key.ScanCode == scancode) return &key;
  return nullptr;
}

const char* OptionCharacters(uint8_t keycode, bool shift) {
  for (const OptionKey& key : kGermanOptionLayer)
    if (key.KeyCode == keycode) return shift ? key.Shifted : key.Plain;
  return nullptr;
}

String Scalar(char32_t c) {
  String text;
  appendscalar(text, c);
  return text;
}

// Control turns the keys of "@" to "_" and the letters into control
// characters, as it does on the system's own keyboard; a layout that typed
// the control character already keeps it.
String ControlCharacters(const String& text) {
  if (text.size() != 1) return text;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  if ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z')) return String(1, char(c & 0x1F));
  return text;
}

String LayoutCharacters(const PhysicalKey& key, const HostKeyPress& press) {
  if (press.Control) return ControlCharacters(press.Text);
  if (press.Alt)
    if (const char* option = OptionCharacters(key.KeyCode, press.Shift)) return option;
  return press.Text;
}

uint64_t HeldFlags(const HostKeyPress& press) {
  uint64_t flags = 0;
  if (press.CapsLock) flags |= kCapsLock;
  if (press.Shift) flags |= kShift;
  if (press.Control) flags |= kControl;
  if (press.Alt) flags |= kOption;
  if (press.Meta) flags |= kCommand;
  return flags;
}

}  // namespace

int64_t host_VirtualKeyCode(uint32_t scancode) {
  const PhysicalKey* key = FindKey(scancode);
  return key ? key->KeyCode : host_UnknownKeyCode;
}

uint32_t host_ScanCodeOf(int64_t keycode) {
  for (const PhysicalKey& key : kKeys)
    if (key.KeyCode == keycode) return key.ScanCode;
  return 0;
}

HostKeyTranslation host_TranslateKey(const HostKeyPress& press) {
  HostKeyTranslation result;
  HostKeyEvent& event = result.Event;
  event.ModifierFlags = HeldFlags(press);
  const PhysicalKey* key = FindKey(press.ScanCode);
  if (!key) {
    // A key the table does not know still types what the layout gives.
    event.KeyCode = host_UnknownKeyCode;
    event.Characters = press.Control ? ControlCharacters(press.Text) : press.Text;
    return result;
  }
  event.KeyCode = key->KeyCode;
  switch (key->Kind) {
    case Types::Modifier:
      // The desktop may report the modifiers from before the change.
      result.ModifierOnly = true;
      event.ModifierFlags = press.Release ? event.ModifierFlags & ~key->Flags
                                          : event.ModifierFlags | key->Flags;
      return result;
    case Types::Fixed: event.Characters = Scalar(key->Char); break;
    case Types::Tab: event.Characters = Scalar(press.Shift ? 0x19 : 0x09); break;
    case Types::Layout: event.Characters = LayoutCharacters(*key, press); break;
  }
  event.ModifierFlags |= key->Flags;
  return result;
}
