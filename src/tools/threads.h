// Thread starters: the only ways the system starts threads or tasks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/bytes.h"

// The one pending start request of startprocess, shared by all callers.
// Busy is set from the moment a request is stored until the new thread has
// taken the body; the body stays stored until the next request replaces it.
extern std::function<void()> g_StartProcessBody;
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
// asks the body to end at exit (as a task's stop function does).
void startprocess(std::function<void()> body, int64_t stacksize,
                  std::function<void()> stop = nullptr);

// Runs body on a thread of its own; returns at once. Every body starts at
// once, also while other bodies that never end are running.
void startasyncprocess(std::function<void()> body);

// ---- Ending at exit: tasks and every other started thread ----
//
// A task runs until the process exits: it waits on its work and on
// taskstopping(), the one stop condition of every thread the system starts,
// and returns from its body once that holds. The threads of startprocess and
// startasyncprocess end the same way when they still run at exit. Exit runs
// in this order, before any static object is destroyed: taskstopping()
// becomes true; the main thread stops serving dispatched work
// (host_StopServing); every thread's stop function asks it to stop and wakes
// it; then every thread is joined, and the main thread's own thread where the
// backend has one, within kTaskEndSeconds. A thread that does not end within
// it (a body that never looks at the condition) would find the static objects
// destroyed under it, so the process then ends at once with the exit status
// (a failure when it was 0), logging why and destroying nothing. Once exit has
// begun nothing starts any more.

// What exit and the destructors of static objects still use is made before
// every other static object and so destroyed after all of them: GCC's
// init_priority, where a lower priority is made earlier and destroyed later.
// The thread list, the thread names and the host backend go last; the host
// layer's other objects, which dispatch to the backend, just before.
inline constexpr int kLastStaticPriority = 101;
inline constexpr int kHostOwnedPriority = 102;

// Far beyond what a task takes to notice the stop and leave its wait, also
// on a loaded machine.
inline constexpr int64_t kTaskEndSeconds = 10;

// Starts body as a task. stop is called once, at exit, after taskstopping()
// became true: it wakes the task wherever it sleeps (a WakeSignal's Notify)
// and may end work the task is executing. False (and nothing started) once
// exit has begun.
bool starttask(std::function<void()> body, std::function<void()> stop);

// True from the moment exit asks the tasks to stop.
bool taskstopping();

// For waits that exit must be able to end: once taskstopping() holds, ends
// the calling thread (throws ThreadExit) where isstartedthread(); nothing
// elsewhere.
void endthreadifstopping();

// Makes exit stop the tasks and the main thread's service in the order above.
// Registered at the first call (starttask and the host backend call it), so
// it runs before the static objects that exist by then are destroyed.
void stoptasksatexit();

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
