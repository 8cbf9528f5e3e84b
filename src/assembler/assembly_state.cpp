/*
 * Defines the state one assembly shares, with its starting values; asm_BeginAssembly restores them
 * all, taking the page width from its caller.
 */
#include "assembler/assembly_state.h"

#include "assembler/symbols.h"

int64_t asm_address = 0;
int64_t asm_startAddress = 0;
bool asm_skipModule = false;
// Never destroyed: the program thread may still assemble while exit() runs.
String& asm_errorText = *new String();
int64_t asm_errorCount = 0;
int64_t asm_pageWidth = 139;
asm_Listing& asm_listingLines = *new asm_Listing();
int64_t asm_listingShift = 0;
asm_StatementView asm_statement;

void asm_BeginAssembly(int64_t pageWidth) {
  asm_address = 0;
  asm_startAddress = 0;
  asm_skipModule = false;
  asm_errorText.clear();
  asm_errorCount = 0;
  asm_pageWidth = pageWidth;
  asm_listingLines.Clear();
  asm_listingShift = 0;
  asm_statement = {};
  // The previous assembly's symbols and fix-up records are dropped too.
  asm_ClearSymbols();
  asm_ClearFixups();
}
