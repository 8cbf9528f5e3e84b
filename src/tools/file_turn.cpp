#include "tools/file_turn.h"

#include <sys/file.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "tools/never_destroyed.h"
#include "tools/threads.h"

using FileKey = std::pair<dev_t, ino_t>;

struct FileTurn::Turn {
  FileKey Key;
  std::mutex Mutex;
  int Users = 0;  // writers holding or waiting for the turn
};

namespace {

std::mutex gTurnsGuard;
// The files whose turn some writer holds or waits for; a map, whose entries
// stay where they are while others come and go. Never destroyed: a writer
// may still hold its turn while exit() runs.
NeverDestroyed<std::map<FileKey, FileTurn::Turn>> gTurns;

// Between two looks at the turn and the stop: short next to the bound, long
// next to a try.
constexpr std::chrono::milliseconds kPause{5};

void leave(FileTurn::Turn* turn) {
  const std::lock_guard<std::mutex> guard(gTurnsGuard);
  if (--turn->Users == 0) gTurns->erase(turn->Key);
}

// Why a writer that does not hold the turn yet stops waiting; 0 while it
// may wait on. Not EAGAIN: the writer would take that for a file swapped
// under it and try again.
int givenUp(std::chrono::steady_clock::time_point deadline) {
  if (taskstopping()) return ECANCELED;
  return std::chrono::steady_clock::now() >= deadline ? EBUSY : 0;
}

}  // namespace

FileTurn::FileTurn(int fd, const struct stat& st) : fd_(fd) {
  {
    const std::lock_guard<std::mutex> guard(gTurnsGuard);
    const FileKey key{st.st_dev, st.st_ino};
    turn_ = &(*gTurns)[key];
    turn_->Key = key;
    ++turn_->Users;
  }
  error_ = take();
  if (error_ != 0) leave(turn_);
}

int FileTurn::take() {
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (!turn_->Mutex.try_lock()) {
    if (const int err = givenUp(deadline)) return err;
    std::this_thread::sleep_for(kPause);
  }
  for (;;) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return 0;
    // Without a lock from the file system (ENOLCK, EOPNOTSUPP) the turn holds
    // within this process only, as it always did between processes.
    if (errno != EWOULDBLOCK && errno != EINTR) return 0;
    if (const int err = givenUp(deadline)) {
      turn_->Mutex.unlock();
      return err;
    }
    std::this_thread::sleep_for(kPause);
  }
}

FileTurn::~FileTurn() {
  if (error_ != 0) return;
  (void)flock(fd_, LOCK_UN);
  turn_->Mutex.unlock();
  leave(turn_);
}
