// Writers of one file taking turns.
#pragma once

#include <sys/stat.h>

#include <chrono>

// Held while a file is rewritten in place: a rewrite done half by one writer
// and half by another tears the file, and each would report success. Threads
// of this process wait for a mutex kept per file (by device and inode) while
// any of them needs it; other processes for an advisory lock (flock) on the
// file, which the kernel lets go when its holder is killed. flock alone would
// keep threads apart too, but not where the file system makes it a lock per
// process (NFS).
//
// The wait is bounded and looks at the stop: a writer in another process
// may hold its lock for ever, and neither a save of a program nor the end's
// write-back may hang on it. A writer that does not get the turn writes
// nothing and reports why.
class FileTurn {
 public:
  // How long a writer waits for the turn before it gives up.
  static constexpr std::chrono::milliseconds kBound{3000};

  // Waits for the turn of the open file fd, whose status is st, up to
  // kBound and until the end of the process begins; fd stays open while the
  // turn is held. error() says whether the turn was had.
  FileTurn(int fd, const struct stat& st);
  FileTurn(const FileTurn&) = delete;
  FileTurn& operator=(const FileTurn&) = delete;
  ~FileTurn();

  // 0 while the turn is held; else EBUSY (another writer kept it past
  // the bound) or ECANCELED (the end of the process began).
  int error() const { return error_; }

  struct Turn;

 private:
  int take();

  int fd_;
  Turn* turn_;
  int error_ = 0;
};
