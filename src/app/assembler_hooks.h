// The assembler reaches the machines and the 68QV64 encoder above it through
// hooks; whoever assembles (the main program thread, the command-line
// assembler) installs them first.
#pragma once

void app_InstallAssemblerHooks();
