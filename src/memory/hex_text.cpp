// The hex-text format of object files, ROM images, BASIC programs and saved
// memory: five header lines, an empty line, then 16 bytes per data line, all
// lines ending in CR.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory/binary_files.h"
#include "memory/mmu_internal.h"
#include "memory/mmu.h"
#include "memory/ranges.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "tools/string_functions.h"
#include "tools/unicode_text.h"

namespace {

constexpr uint8_t kCR = 13;
constexpr uint64_t kBytesPerLine = 16;

// A CR would end the header line early and an LF would be read as part of the
// next one: a name never carries either into the file.
Bytes headerSafe(Bytes name) {
  std::replace_if(name.begin(), name.end(), [](uint8_t b) { return b == 13 || b == 10; }, uint8_t{'_'});
  return name;
}

// Three characters per byte, and the address and ": " in front of every 16.
uint64_t dataTextSize(uint64_t count) { return count * 3 + (count + kBytesPerLine - 1) / kBytesPerLine * 10; }

char* putAddress(char* out, uint64_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) out = std::copy_n(hexdigitpairs[(address >> shift) & 0xFF].data(), 2, out);
  *out++ = ':';
  *out++ = ' ';
  return out;
}

// The data lines of count bytes from first (a whole number of lines unless
// it is the end), written to out, which has room for dataTextSize (count)
// characters. Memory is read a block at a time, page by page.
void writeDataLines(char* out, uint64_t first, uint64_t count, uint8_t cpu) {
  constexpr uint64_t kBlock = 4096;  // a multiple of 16: every block begins a line
  int16_t values[kBlock];
  // The 65xx side shows an unreadable byte as 00; the 68QV64 side shows the
  // failure code's own low byte (FF, FE).
  const int16_t failed = cpu <= 5 ? 0 : 0xFF;
  for (uint64_t done = 0; done < count; done += kBlock) {
    const uint64_t n = std::min(kBlock, count - done);
    mmu_GetBytes(static_cast<int64_t>(first + done), static_cast<int64_t>(n), true, values);
    for (uint64_t line = 0; line < n; line += kBytesPerLine) {
      out = putAddress(out, first + done + line);
      const uint64_t m = std::min(kBytesPerLine, n - line);
      for (uint64_t k = 0; k < m; ++k) {
        const int16_t v = values[line + k];
        const auto& pair = hexdigitpairs[static_cast<uint8_t>(v < 0 ? v & failed : v)];
        out[0] = pair[0];
        out[1] = pair[1];
        out[2] = ' ';
        out += 3;
      }
      if (m == kBytesPerLine) out[-1] = static_cast<char>(kCR);
    }
  }
}

}  // namespace

Bytes cpu_BinHexHeader(const Bytes& name, int64_t start, int64_t length, const Bytes& cpuName) {
  const uint64_t last = static_cast<uint64_t>(start) + static_cast<uint64_t>(length) - 1;
  const std::pair<std::string_view, Bytes> lines[] = {
      {"Filename: ", headerSafe(name)},
      {"Start   : ", hex8bytes(start)},
      {"End     : ", hex8bytes(static_cast<int64_t>(last))},
      {"Length  : ", hex8bytes(length)},
      {"CPU     : ", cpuName},
  };
  Bytes text;
  for (const auto& [key, value] : lines) {
    appendbytes(text, key);
    appendbytes(text, value);
    text.push_back(kCR);
  }
  text.push_back(kCR);
  return text;
}

HostContent cpu_BinHexContent(String header, int64_t start, int64_t length, uint8_t cpu) {
  return [header = std::move(header), start, length, cpu](const HostPiece& put) {
    if (!put(header)) return false;
    // A few hundred kilobytes of text at a time: a range of 64 MiB never
    // needs its 243 MB of text at once.
    constexpr uint64_t kPieceBytes = 65536;
    const uint64_t first = static_cast<uint64_t>(start);
    const uint64_t count = length > 0 ? static_cast<uint64_t>(length) : 0;
    String piece(dataTextSize(std::min(kPieceBytes, count)), ' ');
    for (uint64_t done = 0; done < count; done += kPieceBytes) {
      const uint64_t n = std::min(kPieceBytes, count - done);
      writeDataLines(piece.data(), first + done, n, cpu);
      if (!put(std::string_view(piece).substr(0, dataTextSize(n)))) return false;
    }
    return true;
  };
}

Bytes cpu_BinHexText(const Bytes& name, int64_t start, int64_t length, const Bytes& cpuName, uint8_t cpu) {
  if (length > cpu_MaxHexTextLength) return {};
  Bytes text = cpu_BinHexHeader(name, start, length, cpuName);
  const uint64_t count = length > 0 ? static_cast<uint64_t>(length) : 0;
  const size_t header = text.size();
  text.resize(header + dataTextSize(count));
  writeDataLines(reinterpret_cast<char*>(text.data() + header), static_cast<uint64_t>(start), count, cpu);
  return text;
}

String cpu_SaveBinHex(const HostFile& file, int64_t start, int64_t length, const String& cpuName, uint8_t cpu) {
  const String name = hostdisplayname(lastpathcomponent(file.Path));
  if (name.empty()) return "";
  if (length < 1 || length > cpu_MaxHexTextLength) {
    printlog("cpu_SaveBinHex: '" + name + "' not written, length $" + stringfrombytes(hexbytes(length)) +
             " is not 1 to $" + stringfrombytes(hexbytes(cpu_MaxHexTextLength)) + ".");
    return "";
  }
  const uint64_t last = static_cast<uint64_t>(start) + static_cast<uint64_t>(length) - 1;
  printlog("cpu_SaveBinHex: '" + name + "' with " + stringfrombytes(hexbytes(length)) + " Bytes from " +
           stringfrombytes(hexbytes(start)) + " to " + stringfrombytes(hexbytes(static_cast<int64_t>(last))) + ".");
  const Bytes header = cpu_BinHexHeader(bytesfromstringescaped(name, true), start, length, bytesfromutf8(cpuName));
  // The name line holds the name as byte codes, the rest of the header is
  // ASCII and the UTF-8 of the processor text: decode each part by its own
  // rule. The data lines are ASCII, the same text either way.
  const auto nameEnd = std::find(header.begin(), header.end(), kCR);
  String text = stringfrombytes(Bytes(header.begin(), nameEnd)) + stringfromutf8bytes(Bytes(nameEnd, header.end()));
  if (setstringtofile(file, cpu_BinHexContent(std::move(text), start, length, cpu)) != 0) return "";
  return name;
}

namespace {

// The value of each hex digit, -1 for every other byte.
constexpr auto kDigitValues = [] {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<int8_t>(c);
  for (int c = 0; c < 6; ++c) t['A' + c] = t['a' + c] = static_cast<int8_t>(10 + c);
  return t;
}();

int hexDigitValue(char c) { return kDigitValues[static_cast<uint8_t>(c)]; }

// The loaded bytes on their way into memory, a block at a time; every byte
// counts for the end address, stored or not.
class ByteStore {
 public:
  explicit ByteStore(int64_t address) : address_(static_cast<uint64_t>(address)) {}
  void put(uint8_t b) {
    block_[size_++] = b;
    if (size_ == kBlock) flush();
  }
  // Stores what is left and reports the refused bytes.
  void finish() {
    flush();
    mmu_detail::reportRefused(refused_);
    refused_ = 0;
  }
  // The address of the last byte (stored or not).
  int64_t last() const { return static_cast<int64_t>(address_ + size_ - 1); }

 private:
  void flush() {
    refused_ += mmu_SetBytes(static_cast<int64_t>(address_), block_, static_cast<int64_t>(size_), true);
    address_ += size_;
    size_ = 0;
  }

  static constexpr size_t kBlock = 16384;
  uint8_t block_[kBlock];
  size_t size_ = 0;
  uint64_t address_;
  int64_t refused_ = 0;
};

// The bytes of a line's data part; false at a character that is neither a
// blank nor a hex digit. Characters as a reader sees them: only a lone ASCII
// character can be a digit or a blank (a digit carrying a combining mark is
// neither); most lines are ASCII, each byte its own character.
bool readData(std::string_view data, ByteStore& store) {
  std::vector<size_t> bounds;
  if (!isasciitext(data)) bounds = graphemebounds(data);
  const size_t characters = bounds.empty() ? data.size() : bounds.size() - 1;
  int pending = -1;
  for (size_t k = 0; k < characters; ++k) {
    const bool single = bounds.empty() || bounds[k + 1] - bounds[k] == 1;
    const char c = data[bounds.empty() ? k : bounds[k]];
    if (single && c == ' ') continue;
    const int digit = single ? hexDigitValue(c) : -1;
    if (digit < 0) return false;
    if (pending < 0) {
      pending = digit * 16;  // a digit left pending at the end of the line is dropped
    } else {
      store.put(static_cast<uint8_t>(pending + digit));
      pending = -1;
    }
  }
  return true;
}

// The loading of hex text, fed one line after the other.
class HexTextLoad {
 public:
  explicit HexTextLoad(int64_t start) : start_(start) {}

  // False once the load has ended (at invalid binary data).
  bool line(std::string_view line) {
    switch (state_) {
      case State::Header:
        if (lines_ < 5) {
          header_[lines_++] = String(line);
          return true;
        }
        readHeader();
        if (!header_[4].empty()) {
          // The data begin after the first empty line from line 6 on.
          state_ = line.empty() ? State::AfterEmpty : State::SeekingEmpty;
          return true;
        }
        // Without a CPU line the empty line is line 5 and the data begin at line 6.
        state_ = State::Data;
        return dataLine(line);
      case State::SeekingEmpty:
        if (line.empty()) state_ = State::AfterEmpty;
        return true;
      case State::AfterEmpty:
        state_ = State::Data;
        return dataLine(line);
      case State::Data:
        return dataLine(line);
      case State::Failed:
        return false;
    }
    return false;
  }

  // After the last line.
  cpu_LoadResult finish(const String& name) {
    switch (state_) {
      case State::Header:  // fewer than six lines
        printlog("cpu_LoadBinary: File has invalid header.");
        return {"", -1, -1, ""};
      case State::SeekingEmpty:
      case State::AfterEmpty:  // no empty line, or nothing after it
        printlog("cpu_LoadBinary: File has no binary data.");
        return {"", -1, -1, cpuName_};
      case State::Failed:
        return {"", loadStart_, -1, cpuName_};
      case State::Data:
        break;
    }
    store_->finish();
    const int64_t end = store_->last();
    printlog("cpu_LoadBinary: Start = $" + stringfrombytes(hexbytes(loadStart_)) + " (File-Default = $" +
             stringfrombytes(hexbytes(fileStart_)) + "), End = $" + stringfrombytes(hexbytes(end)));
    return {name, loadStart_, end, cpuName_};
  }

 private:
  enum class State { Header, SeekingEmpty, AfterEmpty, Data, Failed };

  // Only the Start value and the CPU text of the header are read.
  void readHeader() {
    auto afterKey = [](const String& line) { return mid(line, 11); };
    fileStart_ = hexvaluestring(afterKey(header_[1]));
    if (left(header_[4], 9) == "CPU     :") cpuName_ = afterKey(header_[4]);
    loadStart_ = start_ >= 0 ? start_ : fileStart_;
    store_.emplace(loadStart_);
  }

  // Lines without a colon are passed over.
  bool dataLine(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || readData(line.substr(colon + 1), *store_)) return true;
    store_->finish();
    printlog("cpu_LoadBinary: File has invalid binary data.");
    state_ = State::Failed;
    return false;
  }

  int64_t start_;
  State state_ = State::Header;
  String header_[5];
  int lines_ = 0;
  int64_t fileStart_ = 0;
  int64_t loadStart_ = 0;
  String cpuName_;
  std::optional<ByteStore> store_;
};

}  // namespace

namespace mmu_detail {

cpu_LoadResult loadHexText(const String& name, const HostContent& text, int64_t start) {
  HexTextLoad load(start);
  // The lines are the pieces between CRs; a line may run on over pieces.
  String partial;
  bool going = true;
  text([&](std::string_view piece) {
    size_t from = 0;
    for (size_t cr; going && (cr = piece.find('\r', from)) != std::string_view::npos; from = cr + 1) {
      const std::string_view line = piece.substr(from, cr - from);
      if (partial.empty()) {
        going = load.line(line);
      } else {
        partial.append(line);
        going = load.line(partial);
        partial.clear();
      }
    }
    if (going) partial.append(piece.substr(from));
    return going;
  });
  if (going) load.line(partial);  // the last line, after the last CR
  return load.finish(name);
}

}  // namespace mmu_detail
