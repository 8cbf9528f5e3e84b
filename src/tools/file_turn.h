// Writers of one file taking turns.
#pragma once

#include <sys/stat.h>

// Held while a file is rewritten in place: a rewrite done half by one writer
// and half by another tears the file, and each would report success. Threads
// of this process wait for a mutex kept per file (by device and inode) while
// any of them needs it; other processes for an advisory lock (flock) on the
// file, which the kernel lets go when its holder is killed. flock alone would
// keep threads apart too, but not where the file system makes it a lock per
// process (NFS).
class FileTurn {
 public:
  // Waits for the turn of the open file fd, whose status is st; fd stays open
  // while the turn is held.
  FileTurn(int fd, const struct stat& st);
  FileTurn(const FileTurn&) = delete;
  FileTurn& operator=(const FileTurn&) = delete;
  ~FileTurn();

  struct Turn;

 private:
  int fd_;
  Turn* turn_;
};
