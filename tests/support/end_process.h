// For tests that end their process in the middle of a run, as a program's
// main ends it: the session's end (stop, join, write back), then exit.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "app/session.h"

[[noreturn]] inline void EndProcess(int status) {
  if (app_Session* session = app_CurrentSession()) status = session->End(status);
  std::fflush(nullptr);
  std::exit(status);
}
