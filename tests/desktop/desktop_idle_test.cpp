// The main thread sleeps while nothing changes: in the states where the
// application waits for the user, its event loop wakes only for work, and a
// key, a stop or a change of a window's memory still gets through.
#include <QAbstractEventDispatcher>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

#include "desktop_support.h"
#include "windows/terminal_memory.h"
#include "windows/views.h"

namespace {

class DesktopIdle;

// A state in which the application waits, how it is reached (from the
// launched application, or from window 0 alone), and the key that leaves it.
struct QuietState {
  const char* Name;
  bool Launched;
  void (*Enter)(DesktopIdle&);
  const char* Key;
  bool (*Left)(DesktopIdle&);
};

void PrintTo(const QuietState& state, std::ostream* out) { *out << state.Name; }

// The wake-ups of the main thread's event loop over a quiet stretch: the
// cursor does not blink, so none is work. A refresh that woke it for every
// mark would wake it thirty times a second per window, far more than this
// bound even on a loaded machine.
constexpr auto kQuietStretch = std::chrono::seconds(3);
constexpr int kMostWakeUps = 15;

class DesktopIdle : public Desktop, public testing::WithParamInterface<QuietState> {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    if (!app_) return;
    QObject::connect(QAbstractEventDispatcher::instance(app_->thread()), &QAbstractEventDispatcher::awake,
                     [this] { ++wakeUps_; });
  }

 public:
  std::unique_ptr<ProgramRun> program_;
  std::atomic<int> wakeUps_{0};
};

bool Shows(const char* text) { return FindOnScreen(text).first > 0; }

const QuietState kStates[] = {
    {"TheFileDialogAtStartUp", true,
     [](DesktopIdle&) { ASSERT_TRUE(WaitFor([] { return Shows("Assemblerdatei"); })); }, "Escape",
     [](DesktopIdle&) { return Shows("beenden"); }},
    {"TheQuestionWhetherToQuit", true,
     [](DesktopIdle&) {
       ASSERT_TRUE(WaitFor([] { return Shows("Assemblerdatei"); }));
       ASSERT_TRUE(XDo("key Escape"));
       ASSERT_TRUE(WaitFor([] { return Shows("beenden"); }));
     },
     "n", [](DesktopIdle&) { return !Shows("beenden") && Shows("Assemblerdatei"); }},
    {"AProgramThatRunsWithoutDrawing", false,
     [](DesktopIdle& test) {
       test.program_ = std::make_unique<ProgramRun>(
           Object65(testing::TempDir(), "quiet.obj", 0x1000, {0x4C, 0x00, 0x10}));
       // Running: from now on a stop reaches this run.
       ASSERT_TRUE(WaitFor([] { return cpu65_Running.load(); }));
     },
     "super+period", [](DesktopIdle& test) { return test.program_->Ended(); }},
};

TEST_P(DesktopIdle, TheMainThreadSleepsUntilThereIsWork) {
  const QuietState& state = GetParam();
  if (state.Launched) app_LaunchDesktop({});
  Run([&] {
    if (!state.Launched) OpenWindow0();
    state.Enter(*this);
    if (HasFatalFailure()) return;
    FocusWindow0();
    // Once the view shows what the window holds, nothing is left to do.
    ASSERT_TRUE(WaitFor([] { return !viewMayNeedPicture(0); }));
    const int before = wakeUps_;
    std::this_thread::sleep_for(kQuietStretch);
    EXPECT_LE(wakeUps_ - before, kMostWakeUps) << "the main thread woke without work";

    // A change of the window's memory is painted.
    const uint64_t shown = OnMain([] { return viewContentsVersion(0); });
    const int64_t first = t_WindowTable[0].MemoryStart;
    t_VideoSet(first, uint8_t(t_VideoGet(first) ^ 0xFF));
    EXPECT_TRUE(WaitFor([&] { return OnMain([] { return viewContentsVersion(0); }) > shown; }))
        << "a change of the window's memory was not painted";
    // The key that leaves the state reaches the program.
    ASSERT_TRUE(XDo(std::string("key ") + state.Key));
    EXPECT_TRUE(WaitFor([&] { return state.Left(*this); })) << state.Key << " did not leave the state";
  });
}

INSTANTIATE_TEST_SUITE_P(QuietStates, DesktopIdle, testing::ValuesIn(kStates),
                         [](const testing::TestParamInfo<QuietState>& info) { return std::string(info.param.Name); });

}  // namespace
