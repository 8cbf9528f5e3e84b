// Thread starters: the only ways the system starts threads or tasks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/bytes.h"
#include "tools/never_destroyed.h"

// The one pending start request of startprocess, shared by all callers.
// Busy is set from the moment a request is stored until the new thread has
// taken the body; the body stays stored until the next request replaces it.
extern NeverDestroyed<std::function<void()>> g_StartProcessBody;
extern std::atomic<bool> g_StartProcessBusy;
extern std::atomic<int64_t> g_StartProcessStackSize;

// Thrown by code that ends its own thread (throw ThreadExit{}): the bodies
// run by startprocess, startasyncprocess and starttask catch it and return. Nothing else
// catches it, so throw it only where isstartedthread() holds.
struct ThreadExit {};

// True while the calling thread runs a body of startprocess or
// startasyncprocess; false on the main thread and on threads started otherwise.
bool isstartedthread();

// Starts a dedicated thread with the given stack size (bytes) that runs body;
// returns once the thread has been started. One start at a time: a second
// caller waits until the first thread has taken its body. stop, when given,
// asks the body to end when the end begins (as a task's stop function does).
void startprocess(std::function<void()> body, int64_t stacksize,
                  std::function<void()> stop = nullptr);

// Runs body on a thread of its own; returns at once. Every body starts at
// once, also while other bodies that never end are running.
void startasyncprocess(std::function<void()> body);

// ---- The end of the process ----
//
// Every thread the system starts (tasks, the threads of startprocess and of
// startasyncprocess) waits on its work and on one stop, taskstopping(), and
// returns from its body once that holds. The end is an order that one object
// made at the start of main owns (the application's session, which lists
// the steps): it begins the end (beginend: from then on no thread and no run
// starts), stops the run and the main thread's service, then jointhreads
// joins every thread. Only then are open files written back, the host
// objects destroyed and main returns; so no thread runs while a static
// object is destroyed, whenever that object was made. The objects a thread
// may use here are never destroyed, so an exit() that bypasses the owner
// frees nothing under a thread either.

// Far beyond what a thread takes to notice the stop and leave its wait, also
// on a loaded machine.
inline constexpr int64_t kTaskEndSeconds = 10;

// Starts body as a task. stop is called once, when the end begins (or at
// once, should the end begin while the task starts): it wakes the task
// wherever it sleeps (a WakeSignal's Notify) and may end work the task is
// executing. False (and nothing started) once the end has begun.
bool starttask(std::function<void()> body, std::function<void()> stop);

// True from the moment the end begins.
bool taskstopping();

// For waits that the end must be able to end: once taskstopping() holds,
// ends the calling thread (throws ThreadExit) where isstartedthread();
// nothing elsewhere.
void endthreadifstopping();

// Begins the end: taskstopping() holds from here on, nothing starts any
// more, and every started thread's stop function is called. A run that
// starts concurrently sees it (its start reads taskstopping after marking
// itself running), so a stop that follows this call is never undone.
void beginend();

// What jointhreads came to.
struct ThreadsJoined {
  bool all = false;            // every started thread has ended and is joined
  bool programsEnded = false;  // every thread of startprocess has ended
};

// Joins every started thread once it has ended, until the deadline at most
// (call beginend first). The calling thread, should it be one of them (an
// exit() on a started thread), counts as ended and is not waited for. A
// thread that does not end by the deadline is not joined, and nothing is.
ThreadsJoined jointhreads(std::chrono::steady_clock::time_point deadline);

// The end when a thread did not end within the bound (a body that never
// looks at the stop): that thread may still use any object, so the process
// ends at once, logging why, with status (a failure where it is 0),
// destroying nothing.
[[noreturn]] void endwithoutdestroying(int status);

// For test fixtures that need a fresh system per test while the process's
// one session goes on: once every thread has been joined, lets threads
// start again (taskstopping() is false again). False, and nothing changed,
// while a started thread is still listed.
bool reopenthreads();

// 1 on the main thread, 2 on the first thread startprocess started, 3 and up
// on every other thread (each thread keeps its number).
int64_t threadnumber();

// Names the calling thread. The OS keeps at most 15 bytes of it; the full
// name stays readable through threadname for logs and tests.
void setthreadname(const String& name);
// Full name of the calling thread; "" when it has none.
String threadname();
// Full names of the running threads that have named themselves, in the
// order of their thread numbers.
std::vector<String> threadnames();
