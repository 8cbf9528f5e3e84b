// A test program for the test programs' status (tests/app/session_test.cpp):
// its first test ends the process's one session, its second fails. Built
// with the test programs' main, and not registered as tests of its own.
#include <gtest/gtest.h>

#include "app/session.h"

TEST(EndsTheSessionFirst, EndsIt) { EXPECT_EQ(app_CurrentSession()->End(0), 0); }

TEST(EndsTheSessionFirst, ThenFails) { ADD_FAILURE() << "the failure the program's status must show"; }
