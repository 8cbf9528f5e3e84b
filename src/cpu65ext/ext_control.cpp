// The instructions of pages 1 to 3 with a handler of their own: WAI, and the
// warning of JSR.B.
#include "cpu65ext/ext_executor.h"
#include "tools/log.h"

void cpu65_65QV24_100() {
  cpu65_GlobalCore k;
  cpu65_ExtWait(k);
}

void cpu65_ExtCallBankWarning() {
  printlog("CPU 65QV24: JSR.B 00 command warning! Direct Page not in the JSR-64K-bank.");
}
