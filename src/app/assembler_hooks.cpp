/*
 * Sets the assembler's hooks: the 65xx coprocessor's set-up, and a 68 machine reset before its
 * coprocessor's; then installs asm68.
 */
#include "app/assembler_hooks.h"

#include "asm68/statement_encoder.h"
#include "assembler/cpu_directive.h"
#include "coprocessor/coprocessor65.h"
#include "coprocessor/coprocessor68.h"
#include "cpu68/machine.h"

void app_InstallAssemblerHooks() {
  asm_InitCoprocessor65Hook = cpu65_InitCoprocessor;
  asm_InitMachine68Hook = [] {
    cpu68_Init(false);
    cpu68_InitCoprocessor();
  };
  asm_InstallAsm68();
}
