// The character devices behind the output and input slots of both
// families: the virtual printer's text, the general pasteboard, the host's
// standard output and the keyboard. Each family's slot services hand them a
// character and answer in their own registers and flags.
#pragma once

#include <cstdint>
#include <optional>

// Output: a printable character is appended (or written); CR ends a line; a
// form feed becomes a marked separator line; other control codes are
// dropped by the printer and shown as "^" and a letter on standard output.
void cpu_PrinterPut(uint8_t c);
// The pasteboard gets the character appended, control codes included.
void cpu_PasteboardPut(uint8_t c);
void cpu_StandardOutputPut(uint8_t c);

// Input: the oldest waiting key (255 when the key flag was set but the queue
// was empty); nothing when no key waits.
std::optional<uint8_t> cpu_TakeKey();
// The first byte of the printer text, taken under the printer's lock; LF
// reads as CR.
std::optional<uint8_t> cpu_PrinterTake();
// The first character of the pasteboard's text as a Unicode scalar, taken
// from it; LF (and a CR LF pair) reads as CR.
std::optional<char32_t> cpu_PasteboardTake();
