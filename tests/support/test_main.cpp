// The test programs' main. As in the application, one session owns the
// system while the tests run, and its end stops and joins every thread a
// test left running before main returns and the static objects go.
#include <gtest/gtest.h>

#include "app/session.h"

int main(int argc, char** argv) {
  // A signal ends a test program at once, as it ends any other.
  app_Session session(false);
  testing::InitGoogleTest(&argc, argv);
  // The system starts threads of its own: a death test's child is a fresh
  // run of the program (with a session of its own), never a fork of this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int status = RUN_ALL_TESTS();
  // A test that ended the session itself must not hide a later failure.
  const int ended = session.End(status);
  return status != 0 ? status : ended;
}
