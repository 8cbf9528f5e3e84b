// Byte and string operations on open-file buffers.
#include "filesystem/buffer_ops.h"

#include "memory/mmu.h"
#include "tools/byte_search.h"
#include "tools/log.h"

namespace {

// Always prints the end-of-file report each time; WithLogLevel prints it only while FSLogLevel is
// above 0, which is what FSWriteStr, FSInsertStr and FSSearchStr use.
enum class EndLog { Always, WithLogLevel };

// The entry of an open file, or nullptr after the not-open report.
cpu_File* openBuffer(const char* call, uint8_t fileNumber) {
  // Only the low nibble picks the entry, so file number 16 names the same entry as 0 (16 & 15 =
  // 0), and the report shows the masked number.
  const int n = fileNumber & 15;
  cpu_File& entry = cpu_FileTable[n];
  if (entry.FileIsOpen) return &entry;
  FSErrorNumber = FSErrNotOpen;
  printlog(String(call) + ": File #" + std::to_string(n) + " is not open.");
  return nullptr;
}

// Whether Position lies at the end (at end - need for a search), after the
// end-of-file report.
bool atEnd(const char* call, const cpu_File& entry, int64_t need, EndLog endLog) {
  // With need 0 this is Position < size, so a Position at or past the size counts as the end. For
  // a 3-byte search string in a 10-byte buffer, Position 7 is the end (7 + 3 = 10) and Position 6
  // is not.
  if (entry.Position + need < static_cast<int64_t>(entry.Buffer.Elements.size())) return false;
  FSErrorNumber = FSErrEndOfFile;
  if (endLog == EndLog::Always || FSLogLevel > 0) printlog(String(call) + ": End of file.");
  return true;
}

// The common frame: the entry of an open file whose Position lies before
// the end, or nullptr after the report.
cpu_File* bufferAt(const char* call, uint8_t fileNumber, EndLog endLog = EndLog::Always) {
  cpu_File* entry = openBuffer(call, fileNumber);
  // atEnd runs only for an open entry, so a closed file leaves FSErrNotOpen and never the
  // end-of-file error.
  return entry && !atEnd(call, *entry, 0, endLog) ? entry : nullptr;
}

// The failure word of a refused call: end of file or not open.
FSResult refused() { return FSErrorNumber == FSErrEndOfFile ? FSEndOfFile : FSFailure; }

// Each successful call ends here: the new Position is stored, the modified mark is set only by
// calls that change bytes, and the error number is cleared.
FSResult done(cpu_File& entry, int64_t position, bool modified) {
  entry.Position = position;
  if (modified) entry.BufferModified = true;
  FSErrorNumber = FSErrNone;
  return FSSuccess;
}

// No bounds check: callers keep index between 0 and the size, the end iterator included.
Bytes::iterator at(cpu_File& entry, int64_t index) {
  return entry.Buffer.Elements.begin() + static_cast<ptrdiff_t>(index);
}

}  // namespace

FSResult FSReadByte(uint8_t fileNumber) {
  cpu_File* entry = bufferAt("FSReadByte", fileNumber);
  if (!entry) {
    // At the end a 0 goes to address 1; a file that is not open leaves address 1 as it was.
    if (FSErrorNumber == FSErrEndOfFile) mmu_SetByte(1, 0, true);
    return refused();
  }
  // bufferAt has made sure Position < size, so this byte lies inside the buffer.
  mmu_SetByte(1, *at(*entry, entry->Position), true);
  return done(*entry, entry->Position + 1, false);
}

FSResult FSWriteByte(uint8_t fileNumber, uint8_t byte) {
  cpu_File* entry = bufferAt("FSWriteByte", fileNumber);
  if (!entry) return refused();
  *at(*entry, entry->Position) = byte;
  return done(*entry, entry->Position + 1, true);
}

FSResult FSInsertBytes(uint8_t fileNumber, uint8_t count, uint8_t byte) {
  cpu_File* entry = bufferAt("FSInsertBytes", fileNumber);
  if (!entry) return refused();
  entry->Buffer.Elements.insert(at(*entry, entry->Position), count, byte);
  // Position moves behind the new bytes: at Position 4 with count 3 they fill 4 to 6 and Position
  // becomes 7. Count 0 inserts nothing yet still marks the buffer modified.
  return done(*entry, entry->Position + count, true);
}

FSResult FSDeleteBytes(uint8_t fileNumber, uint8_t count) {
  cpu_File* entry = bufferAt("FSDeleteBytes", fileNumber);
  if (!entry) return refused();
  // left clamps the count: at Position 8 of a 10-byte buffer, count 5 deletes only 2 bytes.
  const auto left = static_cast<int64_t>(entry->Buffer.Elements.size()) - entry->Position;
  entry->Buffer.Elements.erase(at(*entry, entry->Position),
                               at(*entry, entry->Position + std::min<int64_t>(count, left)));
  // Position stays, now on the byte that followed the deleted ones, or at the end.
  return done(*entry, entry->Position, true);
}

FSResult FSReadStr(uint8_t fileNumber, uint8_t endByte, int64_t destination) {
  // Every refusal leaves an empty string behind.
  mmu_SetByte(destination, 0, true);
  cpu_File* entry = bufferAt("FSReadStr", fileNumber);
  if (!entry) return refused();
  const Bytes& buffer = entry->Buffer.Elements;
  const auto length = static_cast<int64_t>(buffer.size());
  int64_t position = entry->Position;
  int64_t stored = 0;
  // Stops at the buffer's end or after 255 stored bytes, the most the length byte can hold.
  while (position < length && stored < 255) {
    const uint8_t b = buffer[static_cast<size_t>(position++)];
    // endByte 0 means any byte below 32 ends the string. The ending byte is consumed but not
    // stored: for "AB", CR, "C" with endByte 0, "AB" is stored with length 2 and Position ends on
    // "C".
    if (endByte != 0 ? b == endByte : b < 32) break;
    mmu_SetByte(destination + ++stored, b, true);
  }
  // The length byte goes in last, over the 0 written at the start.
  mmu_SetByte(destination, stored, true);
  return done(*entry, position, false);
}

FSResult FSWriteStr(uint8_t fileNumber, int64_t stringAddress) {
  cpu_File* entry = bufferAt("FSWriteStr", fileNumber, EndLog::WithLogLevel);
  if (!entry) return refused();
  const Bytes text = cpu_GetPBytes(stringAddress);
  Bytes& buffer = entry->Buffer.Elements;
  // Overwrites from Position and grows the buffer where the text runs past its end: size 10,
  // Position 8 and a 5-byte text give size 13 and Position 13.
  const auto end = static_cast<size_t>(entry->Position) + text.size();
  if (buffer.size() < end) buffer.resize(end);
  std::copy(text.begin(), text.end(), at(*entry, entry->Position));
  return done(*entry, static_cast<int64_t>(end), true);
}

FSResult FSInsertStr(uint8_t fileNumber, int64_t stringAddress) {
  cpu_File* entry = bufferAt("FSInsertStr", fileNumber, EndLog::WithLogLevel);
  if (!entry) return refused();
  const Bytes text = cpu_GetPBytes(stringAddress);
  // Inserted before the byte at Position, which moves up behind the text.
  entry->Buffer.Elements.insert(at(*entry, entry->Position), text.begin(), text.end());
  return done(*entry, entry->Position + static_cast<int64_t>(text.size()), true);
}

FSResult FSSearchStr(uint8_t fileNumber, int64_t stringAddress) {
  // The not-open report comes first; only an open file's search reads its string.
  cpu_File* entry = openBuffer("FSSearchStr", fileNumber);
  if (!entry) return refused();
  const Bytes text = cpu_GetPBytes(stringAddress);
  // Refused unless the whole text fits between Position and the end.
  if (atEnd("FSSearchStr", *entry, static_cast<int64_t>(text.size()), EndLog::WithLogLevel)) return refused();
  // From here the error stays none, so a failed search returns FSFailure with FSErrNone and
  // Position unchanged.
  FSErrorNumber = FSErrNone;
  if (text.empty()) return FSFailure;
  // The search is started at Position + 1 and its result taken minus one, with 0 as no match, so
  // it works in 1-based positions: a match at buffer index 5 comes back as 6 and sets Position to
  // 5.
  const int64_t found = position(entry->Buffer.Elements, text, entry->Position + 1);
  if (found == 0) return FSFailure;
  return done(*entry, found - 1, false);
}
