#include "filesystem/whole_file_calls.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "filesystem/catalogue.h"
#include "filesystem/catalogue_lines.h"
#include "filesystem/root_folder.h"
#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/string_functions.h"
#include "tools/text_buffer.h"
#include "windows/terminal_memory.h"

namespace {

FSResult fail(int64_t error, const String& line) {
  FSErrorNumber = error;
  if (!line.empty()) printlog(line);
  return FSFailure;
}

FSResult succeed() {
  FSErrorNumber = FSErrNone;
  return FSSuccess;
}

String quoted(const String& name) { return "„" + name + "“"; }

// A named file of the current folder, classified for a call.
struct NamedPath {
  String name;
  HostFile file;
  // A name the resolver refuses, or a path that would leave the allowed
  // folder, counts as missing; so does a pipe, socket or device, which the
  // calls never read or replace.
  HostKind kind = HostKind::Missing;
};

NamedPath namedPath(int64_t namePointer) {
  NamedPath named;
  named.name = cpu_GetPString(namePointer);
  if (const std::optional<HostFile> file = FSResolvePath(named.name)) {
    named.file = *file;
    named.kind = hostkind(*file);
  }
  return named;
}

// The refusals shared by the calls that need an existing file; nothing when
// the path is a regular file.
std::optional<FSResult> refuseUnlessFile(const char* call, const NamedPath& named) {
  switch (named.kind) {
    case HostKind::Regular:
      return std::nullopt;
    case HostKind::Folder:
      return fail(FSErrTypeMismatch, String(call) + ": File " + quoted(named.name) + " is a folder.");
    default:
      return fail(FSErrNotFound, String(call) + ": File " + quoted(named.name) + " not found.");
  }
}

bool isLockedFile(const HostFile& file) {
  const HostFd fd(hostopen(file, O_PATH));
  struct stat st;
  return fd.valid() && fstat(fd.get(), &st) == 0 && (st.st_mode & 0222) == 0;
}

void appendText(TextBuffer& buffer, const String& text) { buffer.append(bytesfromstring(text)); }

// A 32-bit store of all ones, then the low byte of value into the first byte.
void writeByteForm(int64_t address, int64_t value) {
  mmu_SetLong(address, 0xFFFFFFFF, true);
  mmu_SetByte(address, value & 0xFF, true);
}

// Whether a byte at the address reaches memory (supervisor store).
bool storableAt(int64_t address) {
  if (address < 0 || address > mmu_topV.load(std::memory_order_relaxed)) return false;
  const int64_t page = address >> mmu_PageBits.load(std::memory_order_relaxed);
  if (page >= mmu_PageTableSize) return false;
  const uint32_t entry = mmu_LoadEntry(page);
  const uint32_t type = entry & mmu_TypeMask;
  const bool served = type == mmu_TypeCPU || type == mmu_TypeTerminal || type == mmu_TypeROM || type == mmu_TypeIo;
  return served && (entry & mmu_SupervisorWrite) != 0;
}

FSResult cannotStore(const String& what, const String& name, int64_t address) {
  return fail(FSErrTypeMismatch, "FSBinLoad: " + what + " " + quoted(name) + " cannot be stored at $" +
                                     hex8string(address) + ".");
}

}  // namespace

String FSCpuName(uint8_t cpuType) { return cpuType == 6 ? "68QV64" : "65x"; }

// ---- Catalogue ---------------------------------------------------------------------

FSResult FSCatLoad(int64_t filterPointer) {
  const String filter = cpu_GetPString(filterPointer);
  f_CatEmpty();
  // A prefix in no allowed folder is listed as the empty path, which does not exist.
  f_CatLoadFolder(FSResolvePath("").value_or(HostFile()), FSPrefix, false, false, false, filter);
  if (f_CatState == 1) return succeed();
  return fail(FSErrCatLoad, "");
}

FSResult FSCatToBuf() {
  if (f_CatState != 1) return fail(FSErrNoCatalog, "");
  FSErrorNumber = FSErrNone;
  cpu_TextBuffer.clear();
  appendText(cpu_TextBuffer, FSPrefix + "\r\r");
  if (f_CatList.empty()) return FSFailure;
  appendText(cpu_TextBuffer, f_CatHeader(true, 80, false) + "\r");
  for (size_t i = 0; i < f_CatList.size(); ++i) {
    if (i > 0) cpu_TextBuffer.push_back(13);
    appendText(cpu_TextBuffer, f_CatStr(f_CatList[i], 80, false));
  }
  return FSSuccess;
}

FSResult FSCatInfo(int64_t entry, int64_t infoType, int64_t resultAddress) {
  if (entry < 0 || entry >= static_cast<int64_t>(f_CatList.size()))
    return fail(FSErrCatEntry, "FSCatInfo: Entry #" + std::to_string(entry) + " does not exist.");
  return cpu_CatInfo(f_CatList[static_cast<size_t>(entry)], infoType, resultAddress) ? FSSuccess
                                                                                      : FSFailure;
}

// ---- Delete, rename, lock ------------------------------------------------------------

FSResult FSDelete(int64_t namePointer) {
  const NamedPath named = namedPath(namePointer);
  if (auto refused = refuseUnlessFile("FSDelete", named)) return *refused;
  if (deletefile(named.file) == 1) return succeed();
  return fail(FSErrLocked, "FSDelete: File " + quoted(named.name) + " could not be deleted.");
}

FSResult FSRename(int64_t oldNamePointer, int64_t newNamePointer) {
  const NamedPath named = namedPath(oldNamePointer);
  if (auto refused = refuseUnlessFile("FSRename", named)) return *refused;
  const String newName = cpu_GetPString(newNamePointer);
  // The file stays in its folder: a new name with a folder part, or one the
  // resolver would refuse, names nothing there, whatever exists elsewhere.
  if (!FSIsPlainName(newName)) return fail(FSErrNotFound, "FSRename: File " + quoted(newName) + " not found.");
  // Anything under the new name in the file's folder, also the file itself
  // under a name that differs only in letter case on a file system that
  // ignores case.
  switch (renamefile(named.file, newName)) {
    case 1: return succeed();
    case -2: return fail(FSErrDuplicate, "FSRename: Duplicate File Name " + quoted(newName) + ".");
    default: return fail(FSErrLocked, "FSRename: File " + quoted(named.name) + " could not be renamed.");
  }
}

FSResult FSLock(int64_t namePointer, uint8_t lock) {
  const NamedPath named = namedPath(namePointer);
  if (auto refused = refuseUnlessFile("FSLock", named)) return *refused;
  if (lockfile(named.file, (lock & 1) != 0) == 1) return succeed();
  return fail(FSErrLocked, "FSLock: File " + quoted(named.name) + " lock-status could not be changed.");
}

// ---- Hex-text object files -----------------------------------------------------------

FSResult FSBinInfo(int64_t namePointer, int64_t infoType, int64_t resultAddress) {
  const NamedPath named = namedPath(namePointer);
  writeByteForm(resultAddress, 0);
  if (auto refused = refuseUnlessFile("FSBinInfo", named)) return *refused;

  const auto notBinHex = [&](const String& line) {
    if (infoType == 3) cpu_SetPString(resultAddress, std::to_string(filesize(named.file)));
    return fail(FSErrTypeMismatch, "FSBinInfo: File " + quoted(named.name) + line);
  };
  const String text = getstringfromfile(named.file);
  if (text.empty()) return notBinHex(" is empty.");

  const int64_t start = findfrom(text, "Start   :", 1);
  const int64_t end = start > 0 ? findfrom(text, "End     :", start) : 0;
  const int64_t length = end > 0 ? findfrom(text, "Length  :", end) : 0;
  if (start == 0 || end == 0 || length == 0) return notBinHex(" is not a binhex file.");
  const int64_t cpu = findfrom(text, "CPU     :", length);

  const auto valueAt = [&](int64_t label) { return hexvaluestring(midlen(text, label + 10, 8)); };
  const int64_t startValue = valueAt(start);
  const int64_t endValue = valueAt(end);
  const int64_t lengthValue = valueAt(length);
  String cpuText;
  if (cpu > 0) {
    const String rest = midlen(text, cpu + 10, 255);
    if (const int64_t cr = findfrom(rest, "\r", 1); cr > 0) cpuText = left(rest, cr - 1);
  }
  printlog("FSBinInfo: Start  = $" + hex8string(startValue));
  printlog("FSBinInfo: End    = $" + hex8string(endValue));
  printlog("FSBinInfo: Length = $" + hex8string(lengthValue));
  printlog("FSBinInfo: CPU    = '" + cpuText + "'");
  FSErrorNumber = FSErrNone;

  switch (infoType) {
    case 1:
      cpu_SetPString(resultAddress, std::to_string(startValue));
      return FSSuccess;
    case 2:
      cpu_SetPString(resultAddress, std::to_string(endValue));
      return FSSuccess;
    case 3:
      cpu_SetPString(resultAddress, std::to_string(lengthValue));
      return FSSuccess;
    case 4:
      cpu_SetPString(resultAddress, cpuText);
      return FSSuccess;
    default:
      mmu_SetLong(resultAddress, 0, true);
      return fail(FSErrInfoType, "FSBinInfo: Illegal info type #" + std::to_string(infoType) + ".");
  }
}

FSResult FSBinLoad(int64_t namePointer, int64_t address, uint8_t cpuType) {
  const NamedPath named = namedPath(namePointer);
  if (auto refused = refuseUnlessFile("FSBinLoad", named)) return *refused;
  if (const cpu_LoadResult loaded = cpu_LoadBinary(named.file, address, cpuType); !loaded.name.empty()) {
    // A load of which no byte reached memory is no success.
    if (!storableAt(loaded.start)) return cannotStore("File", named.name, loaded.start);
    return succeed();
  }
  if (address == -1)
    return fail(FSErrTypeMismatch, "FSBinLoad: File " + quoted(named.name) + " has no default start-address.");

  // Neither a hex-text file nor loadable by its own rules: taken as generic
  // binary bytes.
  FSErrorNumber = FSErrNone;
  const Bytes bytes = getbinaryfromfile(named.file);
  if (bytes.empty()) {
    printlog("FSBinLoad: Generic binary file " + quoted(named.name) + " is empty.");
    return FSFailure;
  }
  if (address < 0 || address >= t_param_topMemory.load(std::memory_order_relaxed) || !storableAt(address))
    return cannotStore("Generic binary file", named.name, address);
  // Stop at the first byte no memory takes: the rest lies beyond its end.
  int64_t stored = 0;
  for (uint8_t b : bytes) {
    if (mmu_SetByte(address + stored, b, true) < 0) break;
    ++stored;
  }
  printlog("FSBinLoad: Loading generic binary file " + quoted(named.name) + " with" +
           hex8string(static_cast<int64_t>(bytes.size())) + " Bytes to " + hex8string(address) + "..." +
           hex8string(address + stored - 1) + ".");
  return FSSuccess;
}

FSResult FSBinSave(int64_t namePointer, int64_t first, int64_t last, uint8_t cpuType) {
  const NamedPath named = namedPath(namePointer);
  const String file = "FSBinSave: File " + quoted(named.name);
  switch (named.kind) {
    case HostKind::Folder: return fail(FSErrTypeMismatch, file + " is a folder.");
    case HostKind::Outside: return fail(FSErrNotFound, file + " not found.");
    // A pipe, socket or device is never replaced; nor is a locked file. The
    // old file is replaced only once the new one is completely written, so a
    // failed save keeps it.
    case HostKind::Other: return fail(FSErrNotReplaced, file + " already exists and could not be deleted.");
    case HostKind::Regular:
      if (isLockedFile(named.file)) return fail(FSErrNotReplaced, file + " already exists and could not be deleted.");
      break;
    case HostKind::Missing:
      if (named.file.Path.empty() && !named.file.beneath()) return fail(FSErrNotFound, file + " not found.");
      break;
  }
  FSErrorNumber = FSErrNone;
  const __int128 length = static_cast<__int128>(last) - first + 1;
  const bool saved = length > 0 && length <= cpu_MaxHexTextLength &&
                     !cpu_SaveBinHex(named.file, first, static_cast<int64_t>(length), FSCpuName(cpuType), cpuType)
                          .empty();
  if (saved && hostkind(named.file) == HostKind::Regular) return FSSuccess;
  return fail(FSErrNotSaved, file + " could not be saved.");
}

FSResult FSBinRun(int64_t namePointer, int64_t address, const String& cpuName, uint8_t cpuType) {
  const NamedPath named = namedPath(namePointer);
  if (auto refused = refuseUnlessFile("FSBinRun", named)) return *refused;
  const cpu_LoadResult loaded = cpu_LoadBinary(named.file, address, cpuType);
  if (loaded.name.empty())
    return fail(FSErrTypeMismatch, "FSBinRun: Binary file " + quoted(named.name) + " could not be loaded.");
  if (loaded.cpuName == cpuName) return succeed();
  return fail(FSErrTypeMismatch, "FSBinRun: Binary file has the wrong cpu-type.");
}
