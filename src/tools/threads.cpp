// The thread starters and the list of every thread they started, which the
// end of the process asks, wakes and joins; thread numbers and names.
#include "tools/threads.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "tools/host.h"
#include "tools/log.h"

NeverDestroyed<std::function<void()>> g_StartProcessBody{[] {}};
std::atomic<bool> g_StartProcessBusy{false};
std::atomic<int64_t> g_StartProcessStackSize{0};

namespace {

thread_local int64_t tl_threadNumber = 0;
thread_local bool tl_startedBody = false;
std::atomic<int64_t> g_nextThreadNumber{3};
std::atomic<bool> g_secondNumberTaken{false};

// Full names of the running named threads, by thread number. Never
// destroyed: a thread that ends after an exit() still takes its name out.
NeverDestroyed<std::mutex> g_threadNamesMutex;
NeverDestroyed<std::map<int64_t, String>> g_threadNames;  // under g_threadNamesMutex

// Removes the thread's name from the table when the thread ends.
struct ThreadNameEntry {
  String name;
  int64_t number = 0;
  ~ThreadNameEntry() {
    if (number == 0) return;
    std::lock_guard lock(*g_threadNamesMutex);
    g_threadNames->erase(number);
  }
};
thread_local ThreadNameEntry tl_threadName;

void sleepMilliseconds(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The OS keeps 15 bytes of a thread name; cut on a character boundary.
String osThreadName(const String& name) {
  size_t cut = std::min<size_t>(name.size(), 15);
  while (cut > 0 && cut < name.size() && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

void runBody(const std::function<void()>& body) {
  tl_startedBody = true;
  try {
    body();
  } catch (const ThreadExit&) {
  }
}

// The body of a startprocess thread: the stored request's.
void takeStartProcessBody() {
  if (!g_secondNumberTaken.exchange(true)) tl_threadNumber = 2;
  std::function<void()> body = *g_StartProcessBody;
  g_StartProcessBusy.store(false, std::memory_order_release);
  body();
}

// ---- Started threads ----
//
// Tasks, the event threads of startasyncprocess and the threads of
// startprocess are one list: the end asks, wakes and joins them all alike.
// They are pthreads rather than std::jthreads because the program thread
// needs its own stack size.

using StopCallback = std::stop_callback<std::function<void()>>;

struct Task {
  pthread_t thread{};
  std::function<void()> body;
  std::optional<StopCallback> stop;  // the thread's stop function, called when the end begins
  bool program = false;              // a thread of startprocess
  bool ended = false;                // under taskMutex
};

// The threads started so far; an ended one is joined and dropped at the next
// start, the rest at the end. Elements stay where they are (a list), so a
// running thread may hold on to its own. Never destroyed: after an exit()
// that bypassed the end, the threads still run and report their end here.
NeverDestroyed<std::mutex> taskMutex;
NeverDestroyed<std::condition_variable> taskEnded;
NeverDestroyed<std::list<Task>> taskList;  // under taskMutex

// The end has begun. Sequentially consistent, not the stop source's own
// flag: a run's start marks itself running and then reads it, the end sets
// it and then stops the run, so one of the two always sees the other.
std::atomic<bool> endBegun{false};
// Its request calls every thread's stop function. Under taskMutex; replaced
// only by reopenthreads.
NeverDestroyed<std::stop_source> endSource;

void* taskEntry(void* argument) {
  Task& task = *static_cast<Task*>(argument);
  runBody(task.body);
  {
    const std::lock_guard lock(*taskMutex);
    task.ended = true;
  }
  taskEnded->notify_all();
  return nullptr;
}

// Creates the thread of task with the stack size in bytes (0 or less: the
// OS's own); returns the pthread error code.
int createThread(Task& task, int64_t stacksize) {
  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc != 0) return rc;
  if (stacksize > 0) {
    // The OS wants whole pages and at least its minimum.
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    uint64_t size = std::max<uint64_t>(static_cast<uint64_t>(stacksize), PTHREAD_STACK_MIN);
    size = (size + page - 1) / page * page;
    rc = pthread_attr_setstacksize(&attr, size);
  }
  if (rc == 0) rc = pthread_create(&task.thread, &attr, taskEntry, &task);
  pthread_attr_destroy(&attr);
  return rc;
}

void joinEndedTasks() {
  for (auto it = taskList->begin(); it != taskList->end();) {
    if (!it->ended) {
      ++it;
      continue;
    }
    pthread_join(it->thread, nullptr);
    it = taskList->erase(it);
  }
}

constexpr int kEndBegun = -1;

// Starts body on a thread of the list: 0; the pthread error code, or
// kEndBegun, with nothing started.
int startListed(std::function<void()> body, std::function<void()> stop, int64_t stacksize,
                bool program = false) {
  const std::lock_guard lock(*taskMutex);
  if (endBegun.load()) return kEndBegun;
  joinEndedTasks();
  Task& task = taskList->emplace_back();
  task.body = std::move(body);
  task.program = program;
  // Registered before the thread runs; should the end begin right now, the
  // stop function runs here, at once, and the body finds taskstopping().
  if (stop) task.stop.emplace(endSource->get_token(), std::move(stop));
  const int rc = createThread(task, stacksize);
  if (rc != 0) taskList->pop_back();
  return rc;
}

// Logs a start that failed for want of a thread; one that the end refused is quiet.
bool started(int rc, const char* function) {
  if (rc > 0) [[unlikely]]
    printlog(String(function) + ": Error #" + errortext(rc));
  return rc == 0;
}

// A thread that ends the process itself (an exit() there) cannot wait for
// its own end.
bool isCallingThread(const Task& task) { return pthread_equal(task.thread, pthread_self()) != 0; }

bool endedOrCalling(const Task& task) { return task.ended || isCallingThread(task); }

// Under taskMutex.
bool allTasksEnded() { return std::all_of(taskList->begin(), taskList->end(), endedOrCalling); }

// Under taskMutex.
bool allProgramsEnded() {
  return std::all_of(taskList->begin(), taskList->end(),
                     [](const Task& task) { return !task.program || endedOrCalling(task); });
}

}  // namespace

void beginend() {
  std::stop_source source;
  {
    // Under the list's lock, so that a start either is refused or has its
    // stop function registered before the request below calls it.
    const std::lock_guard lock(*taskMutex);
    endBegun.store(true);
    source = *endSource;
  }
  source.request_stop();
}

ThreadsJoined jointhreads(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(*taskMutex);
  ThreadsJoined joined;
  joined.all = taskEnded->wait_until(lock, deadline, allTasksEnded);
  joined.programsEnded = joined.all || allProgramsEnded();
  if (!joined.all) [[unlikely]]
    return joined;
  // The calling thread's entry stays: the thread still runs (in its exit()).
  for (auto it = taskList->begin(); it != taskList->end();) {
    if (isCallingThread(*it)) {
      ++it;
      continue;
    }
    pthread_join(it->thread, nullptr);
    it = taskList->erase(it);
  }
  return joined;
}

void endwithoutdestroying(int status) {
  printlog("exit: A task did not stop within " + std::to_string(kTaskEndSeconds) +
           " s, the process ends without destroying its objects.");
  std::fflush(nullptr);
  // The process did not end in order: its caller learns it even when the
  // program itself succeeded.
  std::_Exit(status != 0 ? status : EXIT_FAILURE);
}

bool reopenthreads() {
  const std::lock_guard lock(*taskMutex);
  if (!taskList->empty()) return false;
  *endSource = std::stop_source();
  endBegun.store(false);
  return true;
}

bool taskstopping() { return endBegun.load(); }

void endthreadifstopping() {
  if (taskstopping() && isstartedthread()) [[unlikely]]
    throw ThreadExit{};
}

bool starttask(std::function<void()> body, std::function<void()> stop) {
  return started(startListed(std::move(body), std::move(stop), 0), "starttask");
}

void startprocess(std::function<void()> body, int64_t stacksize, std::function<void()> stop) {
  bool expected = false;
  while (!g_StartProcessBusy.compare_exchange_weak(expected, true, std::memory_order_acquire)) {
    expected = false;
    sleepMilliseconds(1);
  }
  g_StartProcessStackSize.store(stacksize, std::memory_order_relaxed);
  *g_StartProcessBody = std::move(body);
  sleepMilliseconds(10);
  // The thread is created right here, not on the main thread: a caller that the
  // main thread waits for would deadlock there.
  if (!started(startListed(takeStartProcessBody, std::move(stop), stacksize, true), "startprocess"))
    [[unlikely]] g_StartProcessBusy.store(false, std::memory_order_release);
}

void startasyncprocess(std::function<void()> body) {
  started(startListed(std::move(body), nullptr, 0), "startasyncprocess");
}

bool isstartedthread() { return tl_startedBody; }

int64_t threadnumber() {
  if (tl_threadNumber == 0) {
    tl_threadNumber = host_IsMainThread() ? 1 : g_nextThreadNumber.fetch_add(1);
  }
  return tl_threadNumber;
}

void setthreadname(const String& name) {
  const int64_t number = threadnumber();
  tl_threadName.name = name;
  tl_threadName.number = number;
  {
    std::lock_guard lock(*g_threadNamesMutex);
    (*g_threadNames)[number] = name;
  }
  pthread_setname_np(pthread_self(), osThreadName(name).c_str());
}

String threadname() { return tl_threadName.name; }

std::vector<String> threadnames() {
  std::lock_guard lock(*g_threadNamesMutex);
  std::vector<String> names;
  for (const auto& [number, name] : *g_threadNames) names.push_back(name);
  return names;
}
