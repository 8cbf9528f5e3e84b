/*
 * Drives the file panels through the headless host, which answers from queued scripts and records
 * each request, and checks that the panels run on the main thread whichever thread asks. Answers
 * are queued with ScriptOpenPanel or ScriptSavePanel before the call and used in queue order. The
 * recorded requests are then read back to check the title, message, prompt, type list and flags
 * each panel was built with.
 */
#include "tools/panel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <thread>

#include "tools/host.h"
#include "tools/host_headless.h"

namespace {

HostHeadless& headless() { return *host_Headless(); }

// The answer the program thread gets, asked from a thread of its own.
template <typename T>
T fromOtherThread(std::function<T()> ask) {
  // std::launch::async forces a new thread, so the panel is really asked for off the calling
  // thread; get() waits for the answer.
  return std::async(std::launch::async, ask).get();
}

}  // namespace

TEST(Panels, OpenPanelOnMainFromAnotherThreadGetsTheScriptedAnswer) {
  headless().ScriptOpenPanel({"/tmp/Mein Ordner/Größe.asm", "/tmp/second.asm"});
  // An empty list plays a cancelled panel, which the caller sees as an empty string.
  headless().ScriptOpenPanel({});  // cancelled
  const String first = fromOtherThread<String>(
      [] { return openfilepanelonmain("Quelltext", "Bitte wählen", "asm,txt", true, false); });
  const String second = fromOtherThread<String>(
      [] { return openfilepanelonmain("Quelltext", "", "", true, false); });
  // Paths as the chooser gives them, the first of several.
  EXPECT_EQ(first, "/tmp/Mein Ordner/Größe.asm");
  EXPECT_EQ(second, "");
  EXPECT_TRUE(headless().PanelsRanOnMainThread());

  const auto requests = headless().OpenPanelRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Title, "Quelltext");
  EXPECT_EQ(requests[0].Message, "Bitte wählen");
  // No prompt is passed in: the panel chooses it, here Öffnen, and Wählen for the call in the
  // folder test below.
  EXPECT_EQ(requests[0].Prompt, "Öffnen");
  EXPECT_EQ(requests[0].Types, (std::vector<String>{"asm", "txt"}));
  EXPECT_FALSE(requests[0].Multiple);
  EXPECT_TRUE(requests[0].Files);
  EXPECT_FALSE(requests[0].Folders);
  EXPECT_TRUE(requests[1].Types.empty());  // every type
}

TEST(Panels, SavePanelOnMainFromAnotherThreadGetsTheScriptedAnswer) {
  headless().ScriptSavePanel("/tmp/out.obj");
  const String chosen = fromOtherThread<String>(
      [] { return savefilepanelonmain("Prog.obj", "Sichern", "Objektdatei", "obj"); });
  EXPECT_EQ(chosen, "/tmp/out.obj");
  // Only one save answer was queued, so this second panel gets the empty answer.
  EXPECT_EQ(fromOtherThread<String>([] { return savefilepanelonmain("", "", "", ""); }), "");
  EXPECT_TRUE(headless().PanelsRanOnMainThread());
  const auto requests = headless().SavePanelRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].DefaultName, "Prog.obj");
  EXPECT_EQ(requests[0].Title, "Sichern");
  EXPECT_EQ(requests[0].Message, "Objektdatei");
  EXPECT_EQ(requests[0].Prompt, "Sichern");
  EXPECT_EQ(requests[0].NameLabel, "Sichern unter:");
  EXPECT_EQ(requests[0].Types, std::vector<String>{"obj"});
  EXPECT_TRUE(requests[0].OtherTypes);
  EXPECT_TRUE(requests[0].CreateFolders);
}

TEST(Panels, OnTheMainThreadThePanelsRunDirectly) {
  headless().ScriptOpenPanel({"/tmp/a.asm", "/tmp/b.asm"});
  headless().ScriptSavePanel("/tmp/s.asm");
  String open, save;
  // host_DispatchSync runs the block on the main thread and waits for it, so the calls made there
  // are already on the main thread.
  host_DispatchSync([&] {
    open = openfilepanelonmain("", "", "", true, false);
    save = savefilepanelonmain("s.asm", "", "", "");
  });
  EXPECT_EQ(open, "/tmp/a.asm");
  EXPECT_EQ(save, "/tmp/s.asm");
  EXPECT_TRUE(headless().PanelsRanOnMainThread());
}

TEST(Panels, OpenPanelGivesEveryChosenPathAndMarksFolders) {
  char tmpl[] = "/tmp/korvel-panel-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const String folder = tmpl;
  // The folder is given once bare and once with a slash, and both come back with exactly one
  // trailing slash. A path naming nothing on disk comes back unchanged.
  headless().ScriptOpenPanel({folder, folder + "/", "/tmp/missing-file.asm"});
  std::vector<String> paths;
  host_DispatchSync([&] { paths = openfilepanel("", "", "", true, true, true); });
  EXPECT_EQ(paths, (std::vector<String>{folder + "/", folder + "/", "/tmp/missing-file.asm"}));
  const auto requests = headless().OpenPanelRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Prompt, "Wählen");
  EXPECT_TRUE(requests[0].Multiple);
  std::filesystem::remove_all(folder);
}

TEST(Panels, CalledOffTheMainThreadThePlainPanelsStillRunOnIt) {
  // A path that names no folder, or the panel would mark it as one.
  const String chosen = "/tmp/korvel-panel-" + std::to_string(::getpid()) + "-missing";
  headless().ScriptOpenPanel({chosen});
  headless().ScriptSavePanel("/tmp/y");
  // Called straight from the test body, the plain panels still end up on the main thread, as
  // checked below.
  EXPECT_EQ(openfilepanel("", "", "", false, true, false), std::vector<String>{chosen});
  EXPECT_EQ(savefilepanel("", "", "", ""), "/tmp/y");
  EXPECT_TRUE(headless().PanelsRanOnMainThread());
}

// Six answers are queued and six threads ask at once, so each answer must go to exactly one
// thread. The order in which threads are served is not fixed, so the answers are sorted before
// comparing.
TEST(Panels, SeveralThreadsAskingAtOnceEachGetOneAnswer) {
  constexpr int kThreads = 6;
  for (int i = 0; i < kThreads; ++i) headless().ScriptSavePanel("/tmp/" + std::to_string(i));
  std::vector<std::future<String>> answers;
  for (int i = 0; i < kThreads; ++i)
    answers.push_back(std::async(std::launch::async, [] { return savefilepanelonmain("", "", "", ""); }));
  std::vector<String> got;
  for (auto& a : answers) got.push_back(a.get());
  std::sort(got.begin(), got.end());
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(got[i], "/tmp/" + std::to_string(i));
}
