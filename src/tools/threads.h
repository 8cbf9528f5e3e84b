// Thread starters: the only two ways the system starts threads or tasks.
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
