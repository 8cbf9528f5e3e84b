// The rare, out-of-line parts of the control-flow handlers: their log lines
// and the wait of WAI.
#include "cpu65/control_flow.h"

#include <chrono>
#include <thread>

#include "cpu65/log_text.h"
#include "tools/log.h"

void cpu65_LogJSRIndexed() { printlog("CPU 65816: JSR (0000,X) command = Old CPU 65Q24 command JSR (00)."); }

void cpu65_LogBlockMove(bool forward, int64_t pc, int64_t n, int64_t source, int64_t destination) {
  printlog(String("CPU 65816: ") + (forward ? "MVP" : "MVN") + " PC = $" + cpu65_Hex(pc, 6) +
           (forward ? " Block-Move forward" : " Block-Move backward") + cpu65_Hex(n, 4) + " Bytes from " +
           cpu65_Hex(source, 6) + " to " + cpu65_Hex(destination, 6) + ".");
}

void cpu65_WaitAWhile(const char* line) {
  printlog(line);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void cpu65_LogStop(const char* line) { printlog(line); }
