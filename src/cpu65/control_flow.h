// The page-0 handlers with a shape of their own: interrupts, pushes and pulls,
// jumps, calls and returns, block moves, processor control and the register
// instructions that work on the wide registers.
#pragma once

void cpu65_BRK();
void cpu65_COP();
void cpu65_RTI();

void cpu65_PHP();
void cpu65_PLP();
void cpu65_PHA();
void cpu65_PHX();
void cpu65_PHY();
void cpu65_PLA();
void cpu65_PLX();
void cpu65_PLY();
void cpu65_PHB();
void cpu65_PLB();
void cpu65_PHD();
void cpu65_PLD();
void cpu65_PHK();
void cpu65_PEA();
void cpu65_PEI();
void cpu65_PER();

void cpu65_BRA();
void cpu65_BRL();
void cpu65_JMP();
void cpu65_JMPIndirect();
void cpu65_JMPIndexedIndirect();
void cpu65_JMLLong();
void cpu65_JMLIndirect();
void cpu65_JSR();
void cpu65_JSL();
void cpu65_JSRIndexed();
void cpu65_RTS();
void cpu65_RTL();

void cpu65_MVP();
void cpu65_MVN();

void cpu65_REP();
void cpu65_SEP();
void cpu65_WAI();
void cpu65_65816_DB();  // STP
void cpu65_WDM();

void cpu65_TXS();
void cpu65_TSX();
void cpu65_TCS();
void cpu65_TSC();
void cpu65_TCD();
void cpu65_TDC();
void cpu65_XBA();
void cpu65_XCE();
