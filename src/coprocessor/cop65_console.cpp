#include "coprocessor/cop65_console.h"

#include "coprocessor/cop65_direct.h"
#include "coprocessor/cop65_registers.h"
#include "coprocessor/slot_devices.h"
#include "tools/string_functions.h"
#include "tools/text_buffer.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/fonts.h"
#include "windows/key_codes.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/window_table.h"

namespace {

// The console of the services: the standard window, window 0 in this program.
uint8_t console() { return t_StandardWindow.load(std::memory_order_relaxed); }

// Between two services the text area is the whole window, so a cell of the
// text window D+32..D+37 is found by window column and line.
void cursorToCell() {
  const uint8_t window = console();
  t_Htab(window, cpu65_GetDirectByte(cpu65_DPTextLeft) + cpu65_GetDirectByte(cpu65_DPCursorColumn) + 1);
  t_Vtab(window, cpu65_GetDirectByte(cpu65_DPCursorLine) + 1);
}

// The inverse mask after a control code: normal, inverse, or toggled.
void followInverseMask(uint8_t code) {
  constexpr uint8_t kInverse = 63, kNormal = 255;
  const uint8_t mask = cpu65_GetDirectByte(cpu65_DPInverseMask);
  switch (code) {
    case t_CodeNormal: cpu65_SetDirectByte(cpu65_DPInverseMask, kNormal); break;
    case t_CodeInverse: cpu65_SetDirectByte(cpu65_DPInverseMask, kInverse); break;
    case t_CodeReverse: cpu65_SetDirectByte(cpu65_DPInverseMask, mask == kNormal ? kInverse : kNormal); break;
    default: break;
  }
}

// Slot entries of the ROM: slot 0 the ROM's own routine, 1-7 a row of jumps.
int64_t slotEntry(uint8_t slot, int64_t ownEntry, int64_t firstSlotEntry) {
  return slot == 0 ? ownEntry : firstSlotEntry + 3 * slot;
}

// Escape keys: the arrow keys, I J K M and A to F move the cursor, @ clears
// the screen; Z = 1 keeps the escape mode for the next key.
struct EscapeKey {
  int64_t Key;
  uint8_t Code;
  bool Stay;
};
constexpr EscapeKey kEscapeKeys[] = {
    {t_KeyLeft, t_CodeCursorLeft, true},
    {'J', t_CodeCursorLeft, true},
    {t_KeyDelete, t_CodeCursorLeft, true},
    {t_KeyDown, t_CodeCursorDown, true},
    {'M', t_CodeCursorDown, true},
    {t_KeyUp, t_CodeCursorUp, true},
    {'I', t_CodeCursorUp, true},
    {t_KeyRight, t_CodeCursorRight, true},
    {'K', t_CodeCursorRight, true},
    {12, t_CodeClearArea, false},
    {'@', t_CodeClearArea, false},
    {'A', t_CodeCursorRight, false},
    {'B', t_CodeCursorLeft, false},
    {'C', t_CodeCursorDown, false},
    {'D', t_CodeCursorUp, false},
    {'E', t_CodeClearToEndOfLine, false},
    {'F', t_CodeClearToEndOfArea, false},
};

}  // namespace

std::optional<uint8_t> cpu65_TakeKey() { return cpu_TakeKey(); }

void cpu65_COP_01() { cpu_TextBuffer.clear(); }

void cpu65_COPPrintChar() {
  const uint8_t window = console();
  const uint8_t code = cpu65_A;
  const uint8_t color = cpu65_GetDirectByte(cpu65_DPColor);
  t_Color(0, color & 15, color >> 4);
  if (cpu65_GetDirectByte(cpu65_DPInverseMask) == 63)
    t_Inverse(window);
  else
    t_Normal(window);
  t_Area(window, cpu65_GetDirectByte(cpu65_DPTextLeft) + 1, cpu65_GetDirectByte(cpu65_DPTextTop) + 1,
         cpu65_GetDirectByte(cpu65_DPTextRight), cpu65_GetDirectByte(cpu65_DPTextBottom));
  t_Htab(window, cpu65_GetDirectByte(cpu65_DPCursorColumn) + 1);
  t_Vtab(window, cpu65_GetDirectByte(cpu65_DPCursorLine) + 1);
  t_Print(window, Bytes{code});
  followInverseMask(code);
  cpu65_SetDirectByte(cpu65_DPCursorColumn, t_Hpos(window) - 1);
  cpu65_SetDirectByte(cpu65_DPCursorLine, t_Vpos(window) - 1);
  t_FullArea(window);
}

void cpu65_COP_03() { cpu65_FlagZ = t_KeyAvailable.load(std::memory_order_relaxed); }

void cpu65_COP_05() {
  cursorToCell();
  t_CursorDraw(console());
}

void cpu65_COP_06() {
  cpu65_A = cpu65_TakeKey().value_or(0xFF);
  cpu65_SetZN(cpu65_A);
}

void cpu65_COP_07() {
  const int64_t code =
      t_ScrnAsc(console(), cpu65_GetDirectByte(cpu65_DPTextLeft) + cpu65_GetDirectByte(cpu65_DPCursorColumn) + 1,
                cpu65_GetDirectByte(cpu65_DPCursorLine) + 1);
  cpu65_A = code <= 0 ? 0xFF : static_cast<uint8_t>(code);
  cpu65_SetZN(cpu65_A);
}

void cpu65_COP_08() {
  cursorToCell();
  t_PrintSymbol(console(), cpu65_A);
}

void cpu65_COP_09() {
  const std::optional<uint8_t> byte = cpu_TextBuffer.take();
  cpu65_A = byte.value_or(0);
  cpu65_FlagV = !byte;
  cpu65_SetZN(cpu65_A);
}

void cpu65_COP_0A() { cpu_TextBuffer.push_back(cpu65_A); }

void cpu65_COP_0B() { t_ColorBorder(0, cpu65_A & 15); }

void cpu65_COP_0C() {
  cpu65_SetDirectByte(cpu65_DPColor, cpu65_A);
  t_Color(0, cpu65_A & 15, cpu65_A >> 4);
}

void cpu65_COP_12() {
  cpu65_FlagZ = 0;
  const int64_t key = upperchar(cpu65_A & 0x7F);
  for (const EscapeKey& row : kEscapeKeys) {
    if (row.Key != key) continue;
    cpu65_A = row.Code;
    cpu65_COPPrintChar();
    cpu65_FlagZ = row.Stay;
    return;
  }
}

void cpu65_COP_18() { cpu_TextBuffer = cpu65_RegInfo(); }

void cpu65_COP_20() {
  cpu65_SetDirectWord(cpu65_DPOutputRoutine, slotEntry(cpu65_A & 7, 0xFDF0, 0xF970));
}

void cpu65_COP_30() {
  cpu65_SetDirectWord(cpu65_DPInputRoutine, slotEntry(cpu65_A & 7, 0xFD1B, 0xF9A0));
}
