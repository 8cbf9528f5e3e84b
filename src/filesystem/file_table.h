// The open-file table and the file calls of emulated programs.
//
// Sixteen buffers each hold one whole file while it is open; a file number
// selects entry number & 15. Every call returns a result word (bit 0
// success, bit 8 end of file) and leaves its error number in FSErrorNumber.
// The calls run on the emulated processor's thread; the table and
// FSErrorNumber are plain globals.
#pragma once

#include <array>
#include <cstdint>

#include "filesystem/catalogue.h"
#include "tools/bytes.h"

// One open-file buffer. Default: empty buffer, Position -1, both flags false.
struct cpu_File {
  Text Buffer;                // the whole file while it is open
  int64_t Position = -1;      // next byte to read or write; length at the end
  bool FileIsOpen = false;
  bool BufferModified = false;
  f_CatItem Info;             // taken at open; ReadOnly: opened read-only
  HostFile Place;             // where the buffer is written back, beneath its allowed folder
};

extern std::array<cpu_File, 16>& cpu_FileTable;

// The error number of the last file call, 0 for success.
extern int64_t FSErrorNumber;
// Above 0: the end-of-file lines of the string calls are printed.
extern int64_t FSLogLevel;

// The result word.
using FSResult = uint16_t;
inline constexpr FSResult FSFailure = 0;
inline constexpr FSResult FSSuccess = 1;
inline constexpr FSResult FSEndOfFile = 256;

// Error numbers of the file calls.
enum : int64_t {
  FSErrNone = 0,
  FSErrNotFound = 6,
  FSErrCatInfoType = 7,
  FSErrInfoType = 8,
  FSErrInfoReadOnly = 9,
  FSErrLocked = 10,
  FSErrCatLoad = 11,
  FSErrNoCatalog = 12,
  FSErrTypeMismatch = 13,
  FSErrCatEntry = 14,
  FSErrPrefixLength = 15,
  FSErrDuplicate = 17,
  FSErrEmptyName = 18,
  FSErrAlreadyOpen = 19,
  FSErrNotOpen = 20,
  FSErrNoBuffer = 21,
  FSErrEndOfFile = 23,
  FSErrNotCreated = 24,
  FSErrNotReplaced = 25,
  FSErrNotSaved = 26,
  FSErrStringTooLong = 176,
};

// The text under which an error number of the file calls is shown; "" for
// numbers the file calls never set.
String FSErrorText(int64_t number);

// Length-prefixed strings in emulated memory (supervisor access). Address 0
// reads as the empty string. A text longer than 255 characters is cut to 255
// and sets FSErrorNumber 176.
String cpu_GetPString(int64_t address);
void cpu_SetPString(int64_t address, const String& text);
// The same string as its bytes.
Bytes cpu_GetPBytes(int64_t address);

// Writes one field of a catalogue entry (info types 1 to 13) at an address;
// any other type gives error 7 and false.
bool cpu_CatInfo(const f_CatItem& item, int64_t infoType, int64_t address);

// Machine initialisation: writes back every open, modified, writable buffer,
// then fills the table with sixteen default records. A buffer whose
// write-back fails is saved as a recovery file (hostrecoveryfolder, else the
// temporary folder), which the log line names.
void FSInitFileTable();

FSResult FSCreate(int64_t namePointer);
FSResult FSOpen(uint8_t fileNumber, uint8_t mode, int64_t namePointer);
FSResult FSClose(uint8_t fileNumber);
FSResult FSFlush(uint8_t fileNumber);
FSResult FSGetInfo(uint8_t fileNumber, uint8_t infoType, int64_t resultAddress);
FSResult FSSetInfo(uint8_t fileNumber, uint8_t infoType, int64_t valueAddress);
FSResult FSFreNextBuf();
