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
// run by startprocess and startasyncprocess catch it and return. Nothing else
// catches it, so throw it only where isstartedthread() holds.
struct ThreadExit {};

// True while the calling thread runs a body of startprocess or
// startasyncprocess; false on the main thread and on threads started otherwise.
bool isstartedthread();

// Starts a dedicated thread with the given stack size (bytes) that runs body;
// returns once the thread has been started. One start at a time: a second
// caller waits until the first thread has taken its body.
void startprocess(std::function<void()> body, int64_t stacksize);

// Runs body on a thread of its own, detached; returns at once. Every body
// starts at once, also while other bodies that never end are running.
void startasyncprocess(std::function<void()> body);

// ---- Tasks: threads that run until the process exits ----
//
// A task waits on its work and on taskstopping(), the one stop condition of
// every task, and returns from its body once that holds. Exit runs in this
// order, before any static object is destroyed: taskstopping() becomes true;
// the main thread stops serving dispatched work (host_StopServing); every
// task's stop function asks it to stop and wakes it; then every task is
// joined, and the main thread's own thread where the backend has one, within
// kTaskEndBound. A task that does not end within it (a body that never looks
// at the condition) would find the static objects destroyed under it, so the
// process then ends at once with the exit status, destroying nothing.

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
