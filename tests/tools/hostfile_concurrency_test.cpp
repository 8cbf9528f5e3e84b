#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "tools/hostfile.h"

namespace fs = std::filesystem;

// Writers on several threads saving the same file: every reader sees one
// whole version, and no temporary file is left behind.
TEST(HostFileConcurrency, SavesOfTheSameFileNeverMix) {
  char tmpl[] = "/tmp/korvel-hostfile-conc-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const String dir = String(tmpl) + "/";
  const String target = dir + "shared.txt";
  constexpr int kWriters = 6, kRounds = 40;
  auto version = [](int writer) { return String(4096 + writer * 100, static_cast<char>('A' + writer)); };
  std::vector<Bytes> versions;
  for (int w = 0; w < kWriters; ++w) versions.push_back(B(version(w)));
  ASSERT_EQ(setstringtofile(target, version(0)), 0);

  std::atomic<bool> torn{false};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      const Bytes seen = getbinaryfromfile(target);
      if (std::find(versions.begin(), versions.end(), seen) == versions.end()) torn = true;
    }
  });
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kRounds; ++i)
        if (setstringtofile(target, version(w)) != 0) ++failures;
    });
  for (auto& t : writers) t.join();
  stop = true;
  reader.join();

  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(torn);
  std::vector<String> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<String>{"shared.txt"});
  fs::remove_all(dir);
}
