// A static object that is made once and never destroyed.
//
// Threads may still run while the process leaves by a road that bypasses the
// session's end (a library's exit(), a lost display): the static destructors
// then run under them. An object that a thread may use (a wake signal, a lock
// with a condition, a list, a table) is held here, so no destructor runs for
// it and a thread finds it whole until the process is gone. The session's end
// still stops and joins every thread; this is only the net under the other
// roads.
//
//   NeverDestroyed<std::map<int, String>> g_table;
//   g_table->emplace(1, "one");
#pragma once

#include <new>
#include <type_traits>
#include <utility>

template <class T>
class NeverDestroyed {
 public:
  template <class... Args>
  explicit NeverDestroyed(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;

  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }
  const T& get() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }
  T* operator->() { return &get(); }
  const T* operator->() const { return &get(); }
  T& operator*() { return get(); }
  const T& operator*() const { return get(); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

static_assert(std::is_trivially_destructible_v<NeverDestroyed<std::pair<int, int>>>,
              "no destructor runs at the process's end");
