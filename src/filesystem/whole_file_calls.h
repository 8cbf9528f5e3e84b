// File calls on whole files and folders: the catalogue of the current
// folder, the file dialogs, delete, rename and lock, and the calls on
// hex-text object files. Names are length-prefixed strings in emulated memory
// taken relative to FSPrefix; every call returns a result word (bit 0
// success) and leaves its error number in FSErrorNumber.
#pragma once

#include <cstdint>

#include "filesystem/file_table.h"
#include "tools/bytes.h"

FSResult FSCatLoad(int64_t filterPointer);
// Replaces cpu_TextBuffer with FSPrefix and the loaded catalogue as text.
FSResult FSCatToBuf();
FSResult FSCatInfo(int64_t entry, int64_t infoType, int64_t resultAddress);

// The text-mode dialogs in the standard window; the chosen name (or the
// typed text) goes to the result address.
FSResult FSOpenDialog(int64_t titlePointer, int64_t filterPointer, int64_t resultAddress, int64_t top,
                      int64_t lines);
FSResult FSSaveDialog(int64_t titlePointer, int64_t labelPointer, int64_t presetPointer,
                      int64_t resultAddress, int64_t top, int64_t height);
FSResult FSFileDialog(int64_t labelPointer, int64_t presetPointer, int64_t resultAddress, int64_t top);

FSResult FSDelete(int64_t namePointer);
FSResult FSRename(int64_t oldNamePointer, int64_t newNamePointer);
// Bit 0 of lock set locks the file, clear unlocks it.
FSResult FSLock(int64_t namePointer, uint8_t lock);

// One header value of a hex-text file (1 start, 2 end, 3 length as decimal
// text, 4 the processor text).
FSResult FSBinInfo(int64_t namePointer, int64_t infoType, int64_t resultAddress);
// Loads a hex-text or other file at the address (-1: the file's own start,
// $1000 for a raw file).
FSResult FSBinLoad(int64_t namePointer, int64_t address, uint8_t cpuType);
// Saves first .. last as a hex-text file with the family's processor text.
FSResult FSBinSave(int64_t namePointer, int64_t first, int64_t last, uint8_t cpuType);
// Loads the file; success only when its processor text is cpuName.
FSResult FSBinRun(int64_t namePointer, int64_t address, const String& cpuName, uint8_t cpuType);

// The processor text of a family: "68QV64" for type 6, "65x" for the rest.
String FSCpuName(uint8_t cpuType);
