#include "coprocessor/cop65_basic_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "coprocessor/cop65_dialogs.h"
#include "coprocessor/cop65_direct.h"
#include "cpu65/memory_strings.h"
#include "filesystem/root_folder.h"
#include "memory/binary_files.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "tools/text_buffer.h"

namespace {

// Error numbers of the BASIC file services in D+222.
constexpr uint8_t kNotFound = 6;      // no such file, not a file, or a name that may not be used
constexpr uint8_t kRefused = 10;      // the host refused, or the file is locked
constexpr uint8_t kNothingDone = 13;  // nothing loaded or saved: no name, or a range outside memory
constexpr uint8_t kDuplicate = 17;    // the new name of RENAME is taken
constexpr uint8_t kNotSaved = 26;     // the file could not be written; the old one is kept

void setError(uint8_t number) { cpu65_SetDirectByte(cpu65_DPFileError, number); }

// A name of count characters at the 16-bit address in D+94/95 (bank 0).
String nameFromMemory(const String& extension) {
  return cpu65_FileNameFromMemory(cpu65_GetDirectWord(cpu65_DPNameAddress), cpu65_A, extension);
}

// A name from a program goes to the current folder; a path from a dialog is
// the user's choice. Both are confined to the folders programs may reach.
std::optional<HostFile> named(const String& name) { return FSResolvePath(name); }
std::optional<HostFile> chosen(const String& path) {
  if (path.empty()) return std::nullopt;
  return FSConfinePath(path);
}

bool isFile(const std::optional<HostFile>& file) { return file && hostkind(*file) == HostKind::Regular; }

bool isLocked(const HostFile& file) {
  const HostFd fd(hostopen(file, O_PATH));
  struct stat st;
  return fd.valid() && fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

// Loads the named file, or one chosen in a dialog when there is no name, at
// start in the data bank (0: where the file says) and logs the range; nothing
// after setting the error number.
std::optional<cpu_LoadResult> load(const String& name, const char* title, const char* filter, int64_t start) {
  const std::optional<HostFile> file = name.empty() ? chosen(cpu65_OpenDialog(title, filter)) : named(name);
  if (!isFile(file)) {
    setError(kNotFound);
    return std::nullopt;
  }
  const cpu_LoadResult loaded = cpu_LoadBinary(*file, start == 0 ? -1 : cpu65_DBR + start, 5);
  printlog("cpu65_COP_4B: Start = " + hexstring(loaded.start) + ", Ende = " + hexstring(loaded.end) +
           ", Filename = '" + loaded.name + "'.");
  if (loaded.name.empty()) {
    setError(kNothingDone);
    return std::nullopt;
  }
  return loaded;
}

// Saves length bytes from start as hex text, replacing the old file only
// once the new one is written; the error number, 0 when saved.
uint8_t save(const std::optional<HostFile>& file, int64_t start, int64_t length) {
  if (!file) return kNotFound;
  // The range must lie in the machine's memory.
  if (length < 1 || start + length > 0x1000000) return kNothingDone;
  const HostKind kind = hostkind(*file);
  if (kind == HostKind::Outside) return kNotFound;
  if (kind != HostKind::Missing && kind != HostKind::Regular) return kNotSaved;
  if (kind == HostKind::Regular && isLocked(*file)) return kRefused;
  return cpu_SaveBinHex(*file, start, length, "65x", 5).empty() ? kNotSaved : 0;
}

}  // namespace

void cpu65_COP_40() {
  setError(0);
  const int64_t start = cpu65_GetDirectWord(cpu65_DPProgramStart);
  if (const auto loaded = load(nameFromMemory("fpbas"), "Basicprogramm laden", "DIR,FBAS", start)) {
    cpu65_SetDirectWord(cpu65_DPProgramStart, loaded->start);
    cpu65_SetDirectWord(cpu65_DPProgramEnd, loaded->end + 1);
    cpu65_SetDirectWord(cpu65_DPLoadedEnd, loaded->end + 1);
  }
  cpu_TextBuffer.clear();
}

void cpu65_COP_41() {
  setError(0);
  const int64_t start = cpu65_GetDirectWord(cpu65_DPProgramStart);
  const int64_t end = cpu65_GetDirectWord(cpu65_DPProgramEnd);
  const String name = nameFromMemory("fpbas");
  const String path =
      cpu65_PathWithExtension(name.empty() ? cpu65_SaveDialog("Basicprogramm speichern") : name, "fpbas");
  if (path.empty())
    setError(kNothingDone);
  else
    setError(save(name.empty() ? chosen(path) : named(path), cpu65_DBR + start, end - start));
  cpu_TextBuffer.clear();
}

void cpu65_COP_43() {
  setError(0);
  const String name = cpu65_StringFromMemory(cpu65_GetDirectWord(cpu65_DPNameAddress), cpu65_A);
  const std::optional<HostFile> file =
      name.empty() ? chosen(cpu65_OpenDialog("Datei löschen", "")) : named(name);
  if (!isFile(file))
    setError(kNotFound);
  else if (deletefile(*file) != 1)
    setError(kRefused);
}

void cpu65_COP_45() {
  setError(0);
  String oldPath;
  std::optional<HostFile> file;
  if (!cpu_TextBuffer.empty()) {
    const String name = stringfrombytes(cpu_TextBuffer.bytes());
    oldPath = FSPrefix + name;
    file = named(name);
  } else {
    oldPath = cpu65_OpenDialog("Datei umbenennen", "");
    file = chosen(oldPath);
  }
  if (!isFile(file)) {
    setError(kNotFound);
  } else {
    String newName = cpu65_StringFromMemory(cpu65_GetDirectWord(cpu65_DPNameAddress), cpu65_A);
    if (newName.empty()) newName = cpu65_InputBox("Neuer Name:", lastpathcomponent(oldPath));
    // The new name stays in the file's folder: a plain name, nothing else.
    if (!FSIsPlainName(newName)) {
      setError(kNotFound);
    } else if (newName == lastpathcomponent(oldPath)) {
      setError(kDuplicate);  // the name is taken, by the file itself
    } else {
      const int64_t renamed = renamefile(*file, newName);
      if (renamed == -2)
        setError(kDuplicate);
      else if (renamed != 1)
        setError(kRefused);
    }
  }
  cpu_TextBuffer.clear();
}

void cpu65_COP_4B() {
  setError(0);
  cpu65_SetDirectLong(cpu65_DPBinaryFirst, 0);
  const int64_t start = cpu65_B << 8 | cpu65_A;
  if (const auto loaded = load(stringfrombytes(cpu_TextBuffer.bytes()), "Binärdatei laden", "DIR,BIN,OBJ", start)) {
    cpu65_SetDirectWord(cpu65_DPBinaryFirst, loaded->start);
    cpu65_SetDirectWord(cpu65_DPBinaryLast, loaded->end);
  }
  cpu_TextBuffer.clear();
}

void cpu65_COP_4C() {
  setError(0);
  cpu65_SetDirectLong(cpu65_DPBinaryFirst, 0);
  const int64_t start = cpu65_B << 8 | cpu65_A;
  const int64_t length = cpu65_Y << 8 | cpu65_X;
  const String name = stringfrombytes(cpu_TextBuffer.bytes());
  const String path = cpu65_PathWithExtension(name.empty() ? cpu65_SaveDialog("Binärdatei speichern") : name, "bin");
  const uint8_t error =
      path.empty() ? kNothingDone : save(name.empty() ? chosen(path) : named(path), cpu65_DBR + start, length);
  setError(error);
  if (error == 0) {
    cpu65_SetDirectWord(cpu65_DPBinaryFirst, start);
    cpu65_SetDirectWord(cpu65_DPBinaryLast, start + length - 1);
  }
  cpu_TextBuffer.clear();
}
