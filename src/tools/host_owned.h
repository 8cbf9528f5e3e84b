// The owner of one object of the host layer (a backend, the menus, the
// pasteboard): installed once at start-up, or made on first use, and
// destroyed by the end of the process (End) once every thread that might use
// it has been joined. Threads read the object without a lock; once in use it
// never changes until the end.
//
// The owner itself has no destructor to run: a static object's destructor
// that still asks the host layer after the end finds an owner that stands,
// whichever of the two was made first. An object made after the end (such a
// late question) is left to the process's end.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

template <class T>
class HostOwned {
 public:
  constexpr HostOwned() = default;
  HostOwned(const HostOwned&) = delete;
  HostOwned& operator=(const HostOwned&) = delete;

  // The object in use; nullptr while there is none.
  T* Get() const { return current_.load(std::memory_order_acquire); }

  // Makes object the one in use and runs then(*object) under the owner's lock;
  // false, and object dropped, when one is in use already.
  template <class Then = void (*)(T&)>
  bool Install(std::unique_ptr<T> object, Then then = [](T&) {}) {
    const std::lock_guard lock(mutex_);
    if (!object || owned_) return false;
    Use(std::move(object), then);
    return true;
  }

  // The object in use; made by make() when there is none (under the lock, so
  // racing first users make one object).
  template <class Make, class Then = void (*)(T&)>
  T& GetOrMake(Make make, Then then = [](T&) {}) {
    if (T* object = Get()) [[likely]]
      return *object;
    const std::lock_guard lock(mutex_);
    if (!owned_) Use(make(), then);
    return *owned_;
  }

  // Destroys the object in use; the next GetOrMake makes a new one. Only once
  // no other thread can use it: the end calls it after joining them.
  void End() {
    // Destroyed outside the lock: its destructor may still ask the host layer.
    Release();
  }

  // Takes the object in use out, for the caller to keep or destroy; the next
  // GetOrMake makes a new one.
  std::unique_ptr<T> Release() {
    const std::lock_guard lock(mutex_);
    current_.store(nullptr, std::memory_order_release);
    std::unique_ptr<T> released(owned_);
    owned_ = nullptr;
    return released;
  }

  // Runs f(object in use, or nullptr) under the lock, so that no object is
  // installed meanwhile.
  template <class F>
  decltype(auto) Locked(F f) {
    const std::lock_guard lock(mutex_);
    return f(owned_);
  }

 private:
  template <class Then>
  void Use(std::unique_ptr<T> object, Then& then) {
    owned_ = object.release();
    current_.store(owned_, std::memory_order_release);
    then(*owned_);
  }

  std::atomic<T*> current_{nullptr};
  std::mutex mutex_;
  T* owned_ = nullptr;  // under mutex_; destroyed by End
};

static_assert(std::is_trivially_destructible_v<HostOwned<int>>, "the owner outlives every static destructor");
