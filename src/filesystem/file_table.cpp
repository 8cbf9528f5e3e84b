// The open-file table, the shared string operations and the file calls that
// open, create, close, flush and describe files.
#include "filesystem/file_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "filesystem/root_folder.h"
#include "memory/mmu.h"
#include "tools/data_folder.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "tools/unicode_text.h"

// Never destroyed: the program thread may still use its files while exit()
// runs, and the end writes them back from here.
std::array<cpu_File, 16>& cpu_FileTable = *new std::array<cpu_File, 16>();
int64_t FSErrorNumber = 0;
int64_t FSLogLevel = 1;

namespace {

// The longest buffer a length setting may ask for; a larger one is refused
// rather than exhausting the host's memory.
constexpr int64_t kBufferLimit = int64_t{1} << 30;
constexpr int64_t kWordLimit = int64_t{1} << 32;

struct ErrorTextRow {
  int64_t Number;
  const char* Text;
};

constexpr ErrorTextRow kErrorTexts[] = {
    {6, "File not found Error"},
    {7, "Illegal catalog info type Error"},
    {8, "Illegal file info type Error"},
    {9, "File info type read-only Error"},
    {10, "File locked Error"},
    {11, "Catalog could not be loaded Error"},
    {12, "Catalog not available Error"},
    {13, "File type mismatch Error"},
    {14, "Catalog entry not available"},
    {15, "Prefix length overflow Error"},
    {17, "Duplicate File Name Error"},
    {18, "File name is empty Error"},
    {19, "File is already open Error"},
    {20, "File not open Error"},
    {21, "No free buffer available Error"},
    {23, "End of file Error"},
    {24, "File could not be created Error"},
    {25, "File already exists and could not be deleted Error"},
    {26, "File could not be saved Error"},
    {176, "String too long Error"},
};

String number(int64_t n) { return std::to_string(n); }

void setByte(int64_t address, int64_t value) { mmu_SetByte(address, value & 0xFF, true); }

// A value in byte form: the low byte followed by three 0xFF bytes.
void setByteForm(int64_t address, int64_t value) {
  mmu_SetLong(address, 0xFFFFFFFF, true);
  setByte(address, value);
}

// Records the error number, logs the line and returns FSFailure (0), so a call can report and
// finish in one statement such as return fail(...).
FSResult fail(int64_t error, const String& line) {
  FSErrorNumber = error;
  printlog(line);
  return FSFailure;
}

// The entry of an open file, or nullptr after the not-open report.
cpu_File* openEntry(const char* call, uint8_t fileNumber) {
  // Only the low four bits choose the entry: file number 17 selects entry 1, just as 1 does.
  const int n = fileNumber & 15;
  cpu_File& entry = cpu_FileTable[n];
  if (entry.FileIsOpen) return &entry;
  fail(FSErrNotOpen, String(call) + ": File #" + number(n) + " is not open.");
  return nullptr;
}

// setbinarytofile returning 0 counts as success. The whole buffer replaces the file at Place.
bool writeBack(const cpu_File& entry) { return setbinarytofile(entry.Place, entry.Buffer.Elements) == 0; }

// The catalogue entry of an open file: where it really lies, as the program
// is shown names.
f_CatItem openFileAttributes(int fd, const HostFile& file) {
  // The descriptor's own path is preferred. The HostFile's text is the fallback when that lookup
  // yields nothing. Name and folder are then converted to their display forms for the program.
  String path = hostfdpath(fd);
  if (path.empty()) path = file.text();
  return f_EntryAttributes(fd, "", hostdisplayname(lastpathcomponent(path)), hostdisplaypath(parentpath(path)));
}

String timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // The stamp has the form YYYYMMDD-HHMMSS in local time, 15 characters, which fits the 32-byte
  // buffer with room to spare.
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Saves a buffer that could not be written back under a free name in the
// folder; the file's path, or "" when it could not be written. The folder is
// made private: it holds what a program wrote.
String saveInFolder(const String& folder, const cpu_File& entry) {
  // makedatafolder returns a problem text. Any non-empty text means the folder is unusable, so
  // nothing is written.
  if (!makedatafolder(folder, hostuserfolder(HostUserFolder::Home)).empty()) return "";
  // An entry without a name is saved as "file". For example, a file named notes is saved as
  // notes.<stamp>.
  const String base = folder + (entry.Info.Name.empty() ? String("file") : entry.Info.Name) + "." + timeStamp();
  // Tries notes.<stamp>, then notes.<stamp>-2 up to notes.<stamp>-99. A path whose pathkind is not
  // 0 is skipped, so no existing entry is overwritten. The first free name is the only one
  // written; if that write fails, the result is "" with no further tries.
  for (int k = 1; k < 100; ++k) {
    const String path = k == 1 ? base : base + "-" + number(k);
    if (pathkind(path) != 0) continue;
    return setbinarytofile(path, entry.Buffer.Elements) == 0 ? path : "";
  }
  return "";
}

// What a program wrote is never dropped: kept in a recovery file.
void saveRecovery(size_t n, const cpu_File& entry) {
  const char* temp = std::getenv("TMPDIR");
  // TMPDIR is used only when it is an absolute path. Otherwise /tmp/ is used.
  const String tempFolder = temp && temp[0] == '/' ? String(temp) + "/" : String("/tmp/");
  // The recovery folder is tried first and the temporary folder second. The first folder that
  // accepts the buffer ends the search.
  for (const String& folder : {hostrecoveryfolder(), tempFolder}) {
    if (folder.empty()) continue;  // no data folder without a home
    const String path = saveInFolder(folder, entry);
    if (path.empty()) continue;
    printlog("FSInitFileTable: File #" + number(n) + " could not be written back; its contents are kept in „" +
             path + "“.");
    return;
  }
  // Reached only when both folders failed. The log records how many bytes were dropped.
  printlog("FSInitFileTable: File #" + number(n) + " could not be written back nor kept; " +
           number(static_cast<int64_t>(entry.Buffer.Elements.size())) + " bytes are lost.");
}

FSResult endOfFileWord(int64_t position, int64_t length) {
  // The end-of-file bit is set when the position is at or past the length. The success bit is set
  // only while the position is below 2^32. For example, position 10 and length 10 give 257, and
  // position 3 and length 10 give 1.
  return static_cast<FSResult>((position >= length ? FSEndOfFile : 0) |
                               (position < kWordLimit ? FSSuccess : 0));
}

}  // namespace

String FSErrorText(int64_t number) {
  // A linear search over the twenty rows. Number 0 and any unlisted number fall through to "".
  for (const ErrorTextRow& row : kErrorTexts)
    if (row.Number == number) return row.Text;
  return "";
}

Bytes cpu_GetPBytes(int64_t address) {
  // Address 0 is treated as no string at all, without reading memory.
  if (address == 0) return {};
  const int64_t length = mmu_GetByte(address, true);
  // A negative byte means the length byte could not be read, so the result is empty.
  if (length < 0) return {};
  Bytes bytes;
  bytes.reserve(static_cast<size_t>(length));
  for (int64_t i = 1; i <= length; ++i)
    if (const int64_t b = mmu_GetByte(address + i, true); b >= 0) bytes.push_back(static_cast<uint8_t>(b));
  return bytes;
}

String cpu_GetPString(int64_t address) {
  String text;
  // Each stored byte becomes one scalar of the same value in the text.
  for (uint8_t b : cpu_GetPBytes(address)) appendscalar(text, b);
  return text;
}

void cpu_SetPString(int64_t address, const String& text) {
  const std::vector<size_t> bounds = graphemebounds(text);
  // graphemebounds evidently returns one more bound than there are graphemes. An empty list is
  // clamped to a count of 0.
  int64_t count = static_cast<int64_t>(bounds.size()) - 1;
  if (count < 0) count = 0;
  // Only the error number is set here; a text of 300 graphemes is stored as its first 255 and
  // nothing is logged.
  if (count > 255) {
    FSErrorNumber = FSErrStringTooLong;
    count = 255;
  }
  setByte(address, count);
  // Addresses wrap as unsigned: past the top of the address range the stores
  // are refused like any other.
  const uint64_t first = static_cast<uint64_t>(address) + 1;
  // Each grapheme contributes the scalar at its starting bound. setByte keeps only that scalar's
  // low byte.
  for (int64_t k = 0; k < count; ++k) {
    size_t i = bounds[static_cast<size_t>(k)];
    setByte(static_cast<int64_t>(first + static_cast<uint64_t>(k)), static_cast<int64_t>(nextscalar(text, i)));
  }
}

bool cpu_CatInfo(const f_CatItem& item, int64_t infoType, int64_t address) {
  // The error is cleared before the field is written. That way a too-long string's error 176, set
  // by cpu_SetPString, survives to the caller.
  FSErrorNumber = FSErrNone;
  switch (infoType) {
    case 1: cpu_SetPString(address, item.Name); break;
    case 2: cpu_SetPString(address, item.Path); break;
    case 3: cpu_SetPString(address, item.Kind); break;
    // Flag and number fields use the byte form. Text and size fields use length-prefixed strings;
    // the size is written as decimal text.
    case 4: setByteForm(address, item.KindNum); break;
    case 5: cpu_SetPString(address, number(item.Size)); break;
    case 6: cpu_SetPString(address, item.FileType); break;
    case 7: cpu_SetPString(address, item.FileCreator); break;
    case 8: setByteForm(address, item.ExtHidden); break;
    case 9: cpu_SetPString(address, item.CreatedStr); break;
    case 10: cpu_SetPString(address, item.ModifiedStr); break;
    case 11: setByteForm(address, item.ReadOnly); break;
    case 12: setByteForm(address, item.Invisible); break;
    case 13: setByteForm(address, item.Alias); break;
    default:
      FSErrorNumber = FSErrCatInfoType;
      // An illegal type leaves a zeroed long at the address rather than stale data.
      mmu_SetLong(address, 0, true);
      printlog("cpu_CatInfo: Illegal info type #" + number(infoType) + ".");
      return false;
  }
  return true;
}

void FSInitFileTable() {
  // Dropping a changed buffer would lose what the program wrote.
  for (size_t n = 0; n < cpu_FileTable.size(); ++n) {
    const cpu_File& entry = cpu_FileTable[n];
    // Closed, unchanged and read-only entries have nothing to write back.
    if (!entry.FileIsOpen || !entry.BufferModified || entry.Info.ReadOnly) continue;
    if (writeBack(entry))
      printlog("FSInitFileTable: File #" + number(n) + " flushed.");
    else
      saveRecovery(n, entry);
  }
  // The table is reset only after every write-back. Each entry then returns to Position -1 with
  // both flags false.
  const cpu_File blank;
  cpu_FileTable.fill(blank);
}

FSResult FSCreate(int64_t namePointer) {
  const String name = cpu_GetPString(namePointer);
  // The name is checked before any path work, so an empty name never reaches the resolver.
  if (name.empty()) return fail(FSErrEmptyName, "FSCreate: Filename is empty.");
  const String notCreated = "FSCreate: File „" + name + "“ could not be created.";
  const std::optional<HostFile> file = FSResolvePath(name);
  if (!file) return fail(FSErrNotFound, notCreated);
  HostEntry entry;
  if (const int err = hostlocate(*file, entry)) {
    // EISDIR from hostlocate is reported as an existing file. EXDEV is reported as not found, and
    // any other error as not created.
    if (err == EISDIR) return fail(FSErrDuplicate, "FSCreate: File „" + name + "“ already exists.");
    return fail(err == EXDEV ? FSErrNotFound : FSErrNotCreated, notCreated);
  }
  // Created only where nothing is, not even a link: a link is never followed
  // to create the file it names.
  const HostFd fd(openat(entry.Folder.get(), entry.Name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  // errno is checked only when the descriptor is invalid. EEXIST comes from O_EXCL finding any
  // entry, a link included.
  if (!fd.valid() && errno == EEXIST) return fail(FSErrDuplicate, "FSCreate: File „" + name + "“ already exists.");
  if (!fd.valid()) return fail(FSErrNotCreated, notCreated);
  // The call leaves the new file empty and unopened. The program must call FSOpen to read it into
  // a buffer.
  FSErrorNumber = FSErrNone;
  return FSSuccess;
}

FSResult FSOpen(uint8_t fileNumber, uint8_t mode, int64_t namePointer) {
  const String name = cpu_GetPString(namePointer);
  const int n = fileNumber & 15;
  cpu_File& entry = cpu_FileTable[n];
  // Nothing is read or changed when the entry is in use, so an open buffer is never replaced.
  if (entry.FileIsOpen) return fail(FSErrAlreadyOpen, "FSOpen: File #" + number(n) + " is already open.");
  const String notThere = "FSOpen: File „" + name + "“ does not exist.";
  const std::optional<HostFile> file = FSResolvePath(name);
  if (!file) return fail(FSErrNotFound, notThere);
  const HostKind kind = hostkind(*file);
  // Folders and any kinds other than Regular and Other are reported as not found.
  if (kind != HostKind::Regular && kind != HostKind::Other) return fail(FSErrNotFound, notThere);
  // Only a regular file is read, opened without blocking: a pipe or device
  // could hold the machine.
  const HostFd fd(hostopen(*file, O_RDONLY | O_NONBLOCK | O_NOCTTY));
  Bytes bytes;
  // The whole file is read into memory before any table entry is touched. A failed read therefore
  // leaves the entry closed.
  if (!fd.valid() || readwholefd(fd.get(), bytes) != 0)
    return fail(FSErrNotFound, "FSOpen: File „" + name + "“ could not be read.");
  f_CatItem info = openFileAttributes(fd.get(), *file);
  // Only bit 0 of the mode selects writing; the other bits are ignored.
  const bool forWriting = (mode & 1) != 0;
  // The mode may make a file read-only, never a locked file writable.
  if (forWriting && info.ReadOnly) return fail(FSErrLocked, "FSOpen: File „" + name + "“ is locked.");
  entry.Buffer.Elements = std::move(bytes);
  entry.Position = 0;
  entry.Info = std::move(info);
  // From here on, ReadOnly means the file was opened read-only, not the host attribute. FSClose,
  // FSFlush and FSInitFileTable use it to decide whether to write back.
  entry.Info.ReadOnly = !forWriting;
  entry.Place = *file;
  entry.FileIsOpen = true;
  entry.BufferModified = false;
  FSErrorNumber = FSErrNone;
  printlog("FSOpen: File „" + name + "“ opened as #" + number(n) + ".");
  return FSSuccess;
}

FSResult FSClose(uint8_t fileNumber) {
  cpu_File* entry = openEntry("FSClose", fileNumber);
  if (!entry) return FSFailure;
  const String file = "FSClose: File #" + number(fileNumber & 15);
  if (!entry->Info.ReadOnly && entry->BufferModified) {
    // When the write-back fails, the entry stays open with its buffer. The program can retry the
    // close or flush later.
    if (!writeBack(*entry)) return fail(FSErrNotSaved, file + " could not be written back.");
    printlog(file + " flushed.");
  }
  entry->Buffer.Elements.clear();
  entry->Info = f_CatItem{};
  entry->Place = HostFile{};
  entry->FileIsOpen = false;
  entry->BufferModified = false;
  FSErrorNumber = FSErrNone;
  printlog(file + " closed.");
  return FSSuccess;
}

FSResult FSFlush(uint8_t fileNumber) {
  cpu_File* entry = openEntry("FSFlush", fileNumber);
  if (!entry) return FSFailure;
  const String file = "FSFlush: File #" + number(fileNumber & 15);
  // Flushing a read-only entry is an error even when nothing changed.
  if (entry->Info.ReadOnly) return fail(FSErrLocked, file + " is locked.");
  if (!entry->BufferModified) {
    FSErrorNumber = FSErrNone;
    printlog(file + " was not modified.");
    return FSSuccess;
  }
  if (!writeBack(*entry)) return fail(FSErrNotSaved, file + " could not be written back.");
  entry->BufferModified = false;
  FSErrorNumber = FSErrNone;
  printlog(file + " flushed.");
  return FSSuccess;
}

FSResult FSFreNextBuf() {
  // The search starts at 1, so entry 0 is never offered as free.
  for (int n = 1; n < 16; ++n) {
    if (cpu_FileTable[n].FileIsOpen) continue;
    // The free number is written as a single byte at address 0, where the caller reads it.
    setByte(0, n);
    FSErrorNumber = FSErrNone;
    return FSSuccess;
  }
  // Address 0 holds 0 when all fifteen entries are in use.
  setByte(0, 0);
  return fail(FSErrNoBuffer, "FSFreNextBuf: No free buffer.");
}

FSResult FSGetInfo(uint8_t fileNumber, uint8_t infoType, int64_t resultAddress) {
  cpu_File* entry = openEntry("FSGetInfo", fileNumber);
  if (!entry) return FSFailure;
  FSErrorNumber = FSErrNone;
  // An empty string until a field is written.
  mmu_SetLong(resultAddress, 0xFFFFFFFF, true);
  setByte(resultAddress, 0);
  // Types below 128 are catalogue fields, answered from the Info captured at open time.
  if (infoType < 128) return cpu_CatInfo(entry->Info, infoType, resultAddress) ? FSSuccess : FSFailure;
  const auto length = static_cast<int64_t>(entry->Buffer.Elements.size());
  const int64_t position = entry->Position;
  switch (infoType) {
    case 128: return endOfFileWord(position, length);
    case 129:
      cpu_SetPString(resultAddress, number(length));
      // The length is written even when it is 2^32 or more. In that case only the success bit is
      // withheld.
      return length < kWordLimit ? FSSuccess : FSFailure;
    case 130:
      cpu_SetPString(resultAddress, number(position));
      return endOfFileWord(position, length);
    // This is always 1, since openEntry has already returned only open entries.
    case 131: setByte(resultAddress, 1); return FSSuccess;
    case 132: setByte(resultAddress, entry->BufferModified ? 1 : 0); return FSSuccess;
    default:
      mmu_SetLong(resultAddress, 0, true);
      return fail(FSErrInfoType, "FSGetInfo: Illegal info type #" + number(infoType) + ".");
  }
}

FSResult FSSetInfo(uint8_t fileNumber, uint8_t infoType, int64_t valueAddress) {
  cpu_File* entry = openEntry("FSSetInfo", fileNumber);
  if (!entry) return FSFailure;
  const String file = " for file #" + number(fileNumber & 15);
  // Catalogue fields cannot be written through this call; any type below 128 is refused.
  if (infoType < 128) return fail(FSErrInfoReadOnly, "FSSetInfo: Catalog info" + file + " is read-only.");
  FSErrorNumber = FSErrNone;
  Bytes& buffer = entry->Buffer.Elements;
  const auto length = static_cast<int64_t>(buffer.size());
  switch (infoType) {
    case 128: return fail(FSErrInfoReadOnly, "FSSetInfo: Position is EOF info" + file + " is read-only.");
    case 129: {
      // Negative lengths become 0. For example, with length 10 and position 8, setting 5 leaves
      // five bytes, position 5 and the buffer marked modified.
      const int64_t value = std::max<int64_t>(intfrombytes2(cpu_GetPBytes(valueAddress)), 0);
      if (value > kBufferLimit)
        return fail(FSErrNotSaved, "FSSetInfo: Length " + number(value) + file + " is too large.");
      // An unchanged length does not mark the buffer modified, so no write-back is forced.
      if (value == length) return FSSuccess;
      // Growing the buffer pads it with spaces; shrinking it drops the tail.
      buffer.resize(static_cast<size_t>(value), ' ');
      // A changed length is a change the file must receive.
      entry->BufferModified = true;
      entry->Position = std::min(entry->Position, value);
      return FSSuccess;
    }
    case 130: {
      // A negative position is taken as the start.
      const int64_t value = std::max<int64_t>(intfrombytes2(cpu_GetPBytes(valueAddress)), 0);
      // The stored position is clamped to the length, but the result word uses the requested
      // value. For example, asking for 20 in a 10-byte file stores 10 and returns 257.
      entry->Position = std::min(value, length);
      return endOfFileWord(value, length);
    }
    case 131: return fail(FSErrInfoReadOnly, "FSSetInfo: FileIsOpen info" + file + " is read-only.");
    case 132: return fail(FSErrInfoReadOnly, "FSSetInfo: BufferModified info" + file + " is read-only.");
    default:
      // As in FSGetInfo, an illegal type zeroes the long at the given address.
      mmu_SetLong(valueAddress, 0, true);
      return fail(FSErrInfoType, "FSSetInfo: Illegal info type #" + number(infoType) + ".");
  }
}
