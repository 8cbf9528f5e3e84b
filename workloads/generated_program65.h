// A generated 6502 program of the shape assemblers are compared on: files of
// 30-line blocks, each block 22 instructions of every 6502 addressing mode,
// forward references (absolute, branch, subroutine, "<" and ">" selectors),
// a byte and a word list, an EQU after its first use, labels, and comments
// of every form trailing the statements. Each file is a program of its own
// (CPU 6502, ORG $0800) that stays inside the 64 KiB of the 6502; the file
// number varies its values, so no two files are the same.
#pragma once

#include <cstdio>
#include <iterator>
#include <string>

namespace gen65 {

// {k} the block's number, {b} a byte, {w} a word, {d} a decimal byte; all
// depend on the block and the file.
inline constexpr const char* kBlock[] = {
    "; ---- block {k} ----",
    "\tlbl\tL{k}\t\t\t; the block's start",
    "\tlda\t#${b}\t\t\t; immediate",
    "\tldx\t#<F{k}\t\t\t; low byte of a label further down",
    "\tldy\t#>F{k}\t\t\t// and its high byte",
    "\tsta\t$12\t\t\t; zero page",
    "\tstx\t$34,y",
    "\tlda\t${b},x\t\t\t' zero page, x",
    "\tsta\t${w}",
    "\tlda\t${w},x\t\t\t; absolute, x",
    "\tsta\t$3456,y",
    "\tlda\t($12,x)",
    "\tsta\t(${b}),y\t\t\t; indirect, y",
    "\tasl",
    "\trol\t$1234",
    "\tinx",
    "\tclc\t\t\t\t; implied",
    "\tadc\tV{k}\t\t\t; an EQU further down",
    "\tcmp\t#{d}\t\t\t; decimal",
    "\tbne\tL{k}\t\t\t; back to the start",
    "\tbeq\tF{k}\t\t\t; forward",
    "\tjsr\tS{k}",
    "\tjmp\t($FFFC)",
    "\tdcb\t1,2,${b},<F{k}\t\t; bytes",
    "\tdcw\tL{k},F{k},${w}\t\t; words",
    "\tequ\tV{k},${w}",
    "\tlbl\tS{k}",
    "\trts",
    "\tlbl\tF{k}",
    "",
};
inline constexpr int kBlockLines = static_cast<int>(std::size(kBlock));

inline void Expand(std::string& out, const char* line, int k, int file) {
  char buffer[16];
  const int v = k * 7 + file * 13;
  for (const char* p = line; *p != 0; ++p) {
    if (p[0] != '{' || p[1] == 0 || p[2] != '}') {
      out += *p;
      continue;
    }
    switch (p[1]) {
      case 'k': std::snprintf(buffer, sizeof buffer, "%d", k); break;
      case 'b': std::snprintf(buffer, sizeof buffer, "%02X", v & 0xFF); break;
      case 'w': std::snprintf(buffer, sizeof buffer, "%04X", (v * 31 + 0x200) & 0xFFFF); break;
      case 'd': std::snprintf(buffer, sizeof buffer, "%d", v % 256); break;
      default: buffer[0] = 0; break;
    }
    out += buffer;
    p += 2;
  }
  out += '\n';
}

// File number file (0, 1, ...) of lines lines (at least the head's three),
// LF line ends.
inline std::string File(int file, int lines) {
  std::string source;
  int count = 0;
  auto add = [&](const char* line, int k) {
    Expand(source, line, k, file);
    ++count;
  };
  add("// generated 6502 program, file {k}", file);
  add("\tcpu\t6502", 0);
  add("\torg\t$0800\t\t\t; above the stack", 0);
  for (int k = 0; count + kBlockLines <= lines; ++k)
    for (const char* line : kBlock) add(line, k);
  while (count < lines) add("; the end", 0);
  return source;
}

}  // namespace gen65
