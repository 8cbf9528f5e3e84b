// Memory ranges in host files: the hex-text format of object files, ROM
// images, BASIC programs and saved memory, and raw binary images.
#pragma once

#include <cstdint>

#include "tools/bytes.h"
#include "tools/host_folder.h"
#include "tools/hostfile.h"

// What cpu_LoadBinary loaded: the file's base name (empty on failure), the
// address where loading began, the address of the last byte stored, and the
// text of the file's CPU line (empty when there is none).
struct cpu_LoadResult {
  String name;
  int64_t start = -1;
  int64_t end = -1;
  String cpuName;
  friend bool operator==(const cpu_LoadResult&, const cpu_LoadResult&) = default;
};

// The longest range the savers write: the largest memory (a longer one would
// only build text for bytes that no memory holds).
inline constexpr int64_t cpu_MaxHexTextLength = 0x4000000;

// Loads a hex-text or raw file into emulated memory (supervisor stores). start
// is the load address; a negative start means the file's own start (hex text)
// or $1000 (raw). cpu is the caller's processor type and changes nothing.
cpu_LoadResult cpu_LoadBinary(const HostFile& file, int64_t start, uint8_t cpu);

// The whole hex-text file for start .. start + length - 1. A failed read shows
// as 00 for the 65xx types (cpu 0 to 5) and as its own low byte otherwise.
Bytes cpu_BinHexText(const Bytes& name, int64_t start, int64_t length, const Bytes& cpuName, uint8_t cpu);

// Its five key lines and the empty line.
Bytes cpu_BinHexHeader(const Bytes& name, int64_t start, int64_t length, const Bytes& cpuName);

// The same file for the whole-file writer, made a few hundred kilobytes at a
// time: header (the key lines as the caller wrote them out), then the data
// lines of the range. length is 0 to cpu_MaxHexTextLength.
HostContent cpu_BinHexContent(String header, int64_t start, int64_t length, uint8_t cpu);

// Writes the range as hex text to path; returns the file's base name, or ""
// when path has no file name or nothing could be written.
String cpu_SaveBinHex(const HostFile& file, int64_t start, int64_t length, const String& cpuName, uint8_t cpu);

// Writes the range (inside the first 16 MiB of virtual space) as raw bytes;
// returns the file's base name, or "" when nothing was written.
String cpu_SaveBinary(const HostFile& file, int64_t start, int64_t length, uint8_t cpu);
