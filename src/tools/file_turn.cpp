#include "tools/file_turn.h"

#include <sys/file.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "tools/never_destroyed.h"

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

}  // namespace

FileTurn::FileTurn(int fd, const struct stat& st) : fd_(fd) {
  {
    const std::lock_guard<std::mutex> guard(gTurnsGuard);
    const FileKey key{st.st_dev, st.st_ino};
    turn_ = &(*gTurns)[key];
    turn_->Key = key;
    ++turn_->Users;
  }
  turn_->Mutex.lock();
  // Without a lock from the file system (ENOLCK, EOPNOTSUPP) the turn holds
  // within this process only, as it always did between processes.
  while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

FileTurn::~FileTurn() {
  (void)flock(fd_, LOCK_UN);
  turn_->Mutex.unlock();
  const std::lock_guard<std::mutex> guard(gTurnsGuard);
  if (--turn_->Users == 0) gTurns->erase(turn_->Key);
}
