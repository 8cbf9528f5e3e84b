// The 65QV24 changes of page 0: the prefix bytes $42, $CB and $DB that reach
// opcode pages 1 to 3, and the 32-bit forms of PHD, PLD, TCD and TDC.
#pragma once

void cpu65_Prefix42();
void cpu65_PrefixCB();
void cpu65_PrefixDB();

void cpu65_65QV24_42();
void cpu65_65QV24_CB();
void cpu65_65QV24_DB();

void cpu65_65QV24_0B();  // PHD.L
void cpu65_65QV24_2B();  // PLD.L
void cpu65_65QV24_5B();  // TAD.L
void cpu65_65QV24_7B();  // TDA.L

void cpu65_65QV24_140();  // STP ($42 $40)
