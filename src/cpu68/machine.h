// The 68QV64 machine as a whole: its initialisation, the reset of core 0, the
// stop of all cores, access to any core's registers, running a core for the
// monitor, the three core-control operations behind CORERUN, CORESTOP and
// CORECONT, and the small globals of the 68QV64 support code.
//
// Threads: core 0 runs on the caller's thread (the main program thread);
// cores 1 to 3 each have a task of their own that waits for the core's
// Running-Flag (cpu68/core_tasks.cpp). The Running-Flag is the hand-over: set
// and cleared from other threads only by one atomic read-modify-write, and a
// core is executed by one thread at a time (cpu68_Core::Executing).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "cpu68/core.h"

// ---- Globals (the COP and operand-role names are in cpu68/names.h) --------------------------------
// Called by the COP instruction with the number of the executing core; the
// COP services install their dispatcher here. Does nothing until then.
extern std::function<void(int64_t core)>& cpu68_CoprocessorHook;
// True while the tasks of cores 1 to 3 may live; a task ends once it sees it false.
extern std::atomic<bool> cpu68_CoresEnabled;

// ---- Machine ------------------------------------------------------------------------------------
// Brings the machine into its starting state: all cores stopped and the old
// core tasks ended, the file table, root folder and printer task, the memory
// map in 64 KiB pages, the ROM image "KorROM68.obj" from the resources when
// loadROM is set, the command tables, core 0 cleared in supervisor state at
// the reset vector, then one new task per secondary core. True when the ROM
// image was loaded. Call it only while no core runs.
bool cpu68_Init(bool loadROM);
// Ends the core tasks: every core's Running-Flag is cleared and the tasks are
// told to end (they do within one instruction).
void cpu68_Shutdown();
// Waits, bounded, until the tasks of cores 1 to 3 have ended; whether they did.
bool cpu68_WaitForCoreTasks();
// Enables the cores and starts a task for each of cores 1 to 3 that has none.
void cpu68_StartCoreTasks();

// Core 0 restarts at the reset vector ($FFF8) in supervisor state; its
// Running-Flag is kept, so a running core 0 goes on there.
void cpu68_ResetCore0();
// The same for the core that executes RESET.
void cpu68_ResetCore(cpu68_Core& core);
// Clears the Running-Flag (and SR bit 63) of all four cores.
void cpu68_StopAllCores();

// ---- Registers of any core -------------------------------------------------------------------------
// Slot 0 to 39 of a core's register array; -1 for a core or slot outside the
// machine. Read another core's slots other than SR while it is stopped.
int64_t cpu68_GetCoreRegister(int64_t core, int64_t slot);
// Nothing for a core or slot outside the machine.
void cpu68_SetCoreRegister(int64_t core, int64_t slot, int64_t value);

// ---- Running a core on the caller's thread (the monitor) ----------------------------------------------
// The run loop, the trace and the call on the core given, from its PC; the
// number of instructions executed, -1 for a core above 3, 0 when another
// thread (the core's task) is executing it.
int64_t cpu68_RunCore(int64_t core);
int64_t cpu68_TraceCore(int64_t core);
int64_t cpu68_CallCore(int64_t core);

// ---- Core control -------------------------------------------------------------------------------------
// Starts the core at the address: a running core is stopped first (and the
// call waits, bounded, until it has left its loop), then its PC is set and its
// Running-Flag raised. Nothing for a core above 3.
void cpu68_CORERUN(int64_t core, int64_t address);
// Stops a running core through its Running-Flag; a stopped one is only logged.
void cpu68_CORESTOP(int64_t core);
// Resumes a stopped core at its PC; a running one is only logged.
void cpu68_CORECONT(int64_t core);

// ---- The hand-over primitives ----------------------------------------------------------------------------
// A stop from any thread: the Running-Flag and bit 63 cleared, and a stop
// request that the core's loop honours even if its own flag update wrote the
// flag back.
void cpu68_StopCore(cpu68_Core& core);
// Runs change under the lock that stops and starts take: a change of a
// core's SR and registers as a whole that a stop from another thread (the
// end of the process) must come before or after, never amid.
void cpu68_UnderControlLock(const std::function<void()>& change);
// A start from any thread: the stop request withdrawn, the Running-Flag set;
// nothing once the end of the process has begun.
void cpu68_StartCore(cpu68_Core& core);
// A whole new SR from another thread: its Running-Flag starts or stops the core.
void cpu68_PutCoreSR(cpu68_Core& core, int64_t value);
// Takes the core for the calling thread; false when another thread executes it.
bool cpu68_AcquireCore(cpu68_Core& core);
// Whether the calling thread is the one executing the core.
bool cpu68_ExecutesHere(const cpu68_Core& core);
// Hands the core back after the calling thread's loop ended. A stop that
// ended the loop is made final here: the Running-Flag stays clear unless a
// start came after it.
void cpu68_ReleaseCore(cpu68_Core& core);

// ---- Waiting without spinning ------------------------------------------------------------------------
// A thread with nothing to do until a core starts, stops or is handed back
// (an idle core task, a SUSPEND) sleeps here until done() holds, or until the
// deadline has passed; whether done() held. Every hand-over above, and the
// end of the core tasks, wakes the sleepers, so they go on the moment the
// change is made and cost nothing while they sleep.
bool cpu68_WaitForCores(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& done);
void cpu68_WaitForCores(const std::function<bool()>& done);
// Wakes them; for a change of a Running-Flag made outside the hand-over above.
void cpu68_WakeCoreWaiters();
