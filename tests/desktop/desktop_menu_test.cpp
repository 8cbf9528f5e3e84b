// A menu closed without a choice gives the keyboard back to the window's
// view: what the user types next reaches the program, and Return chooses
// nothing the user cannot see. The menu keys keep choosing their items.
#include <QAction>
#include <QPlainTextEdit>

#include "app/app_delegate.h"
#include "desktop_support.h"
#include "windows/events.h"

namespace {

// Ways a user leaves a menu open without choosing from it.
struct Dismissal {
  const char* Name;
  std::function<bool(QtWindow*)> Close;
};

void PrintTo(const Dismissal& dismissal, std::ostream* out) { *out << dismissal.Name; }

// A click into the window below its menu bar.
bool ClickIntoTheWindow(QtWindow* window) {
  const QRect inside = OnMain([&] {
    const QRect area(0, window->height() - window->ContentHeight(), window->width(), window->ContentHeight());
    return QRect(window->mapToGlobal(area.center()), QSize(1, 1));
  });
  return ClickAt(inside);
}

const Dismissal kDismissals[] = {
    {"Escape", [](QtWindow*) { return XDo("key Escape"); }},
    {"ClickElsewhere", ClickIntoTheWindow},
};

class MenuDismissed : public Desktop, public testing::WithParamInterface<Dismissal> {
 protected:
  // The window in front with the keyboard focus on widget.
  static void Focus(QtWindow* window, QWidget* widget) {
    OnMain([&] {
      window->MakeKeyAndOrderFront();
      return 0;
    });
    ASSERT_TRUE(WaitFor([&] { return OnMain([&] { return window->isActiveWindow(); }); }));
    XDo("windowfocus --sync " + std::to_string(OnMain([&] { return qulonglong(window->winId()); })));
    OnMain([&] {
      widget->setFocus(Qt::OtherFocusReason);
      return 0;
    });
    ASSERT_TRUE(WaitFor([&] { return OnMain([&] { return widget->hasFocus(); }); }));
  }

  // Opens the menu with a click on its title and leaves it the way of this
  // test; afterwards widget has the keyboard again.
  static void OpenAndDismiss(QtWindow* window, const QString& title, QWidget* widget) {
    ASSERT_TRUE(ClickAt(MenuTitleRect(window, title)));
    ASSERT_TRUE(WaitFor([&] {
      QMenu* menu = OpenMenu();
      return menu && OnMain([&] { return menu->title(); }) == title;
    })) << "the menu did not open";
    ASSERT_TRUE(GetParam().Close(window));
    ASSERT_TRUE(WaitFor([] { return OpenMenu() == nullptr; })) << "the menu did not close";
    EXPECT_TRUE(WaitFor([&] { return OnMain([&] { return widget->hasFocus(); }); }))
        << "the keyboard stayed with " << OnMain([] {
             const QWidget* focus = QApplication::focusWidget();
             return focus ? std::string(focus->metaObject()->className()) : std::string("nothing");
           });
  }
};

// The 65xx monitor's ">" prompt as a line of its own on window 0.
bool PromptShows() {
  for (int64_t line = 1; line <= 25; ++line) {
    String row;
    for (int64_t c = 1; c <= 80; ++c) row.push_back(char(t_ScrnAsc(0, c, line)));
    if (row.find_first_not_of(String(" \0", 2), 1) == String::npos && row[0] == '>') return true;
  }
  return false;
}

TEST_P(MenuDismissed, TheLineTypedAfterwardsReachesTheConsolePrompt) {
  Run([this] {
    OpenWindow0();
    // A program in the ROM area is left to the ROM's own start-up, which
    // ends at the monitor prompt.
    ProgramRun program(Object65(testing::TempDir(), "monitor.obj", 0xF900, {0x60}));
    EXPECT_TRUE(WaitFor(PromptShows)) << "no prompt";
    ASSERT_NO_FATAL_FAILURE(OpenAndDismiss(Window0(), "Ausführung", View0()));
    EXPECT_TRUE(XDo("type --delay 30 1000L"));
    EXPECT_TRUE(XDo("key Return"));
    // The monitor lists the memory from $1000 below the line.
    const bool listed = WaitFor([] {
      const auto line = FindOnScreen(">1000L");
      return line.first == 1 && FindOnScreen("001000").second == line.second + 1;
    });
    EXPECT_TRUE(listed) << "the line did not reach the prompt";
    EXPECT_EQ(OpenMenu(), nullptr) << "Return opened a menu";
    EXPECT_FALSE(program.Ended()) << "the run did not go on";
    EXPECT_TRUE(program.StopWith("super+period")) << "the menu key did not stop the run";
  });
}

TEST_P(MenuDismissed, ReturnChoosesNothingInThePrinterWindow) {
  Run([this] {
    OpenWindow0();
    QtWindow* printer = WindowOf(9);
    auto* text = dynamic_cast<QPlainTextEdit*>(appDelegate().VirtualPrinterTextView);
    ASSERT_NE(text, nullptr);
    ASSERT_NO_FATAL_FAILURE(Focus(printer, text));
    ASSERT_NO_FATAL_FAILURE(OpenAndDismiss(printer, "Bearbeiten", text));
    // The bell's menu key comes after the Return: once it has been chosen,
    // the Return has been handled.
    EXPECT_TRUE(XDo("key Return super+g"));
    ASSERT_TRUE(WaitFor([] { return !t_MenuQueue.Empty(); }));
    EXPECT_EQ(OpenMenu(), nullptr) << "Return opened a menu";
    const auto chosen = t_MenuQueue.Snapshot();
    ASSERT_EQ(chosen.size(), 1u) << "Return chose \"" << chosen.front().ItemTitle << "\"";
    EXPECT_EQ(chosen.front().ItemAction, 113);
  });
}

// Alt is the program's Option key: pressed and released alone it leaves the
// keyboard with the view.
TEST_F(Desktop, AltAloneLeavesTheKeyboardToTheView) {
  Run([this] {
    OpenWindow0();
    ASSERT_TRUE(XDo("key alt"));
    ASSERT_TRUE(XDo("key a"));
    ASSERT_TRUE(WaitFor([] { return !t_KeyQueue.Empty(); })) << "the key did not reach the program";
    EXPECT_EQ(t_KeyQueue.Snapshot().front().Value, 'a');
    EXPECT_TRUE(OnMain([] { return View0()->hasFocus(); }));
  });
}

INSTANTIATE_TEST_SUITE_P(Ways, MenuDismissed, testing::ValuesIn(kDismissals),
                         [](const testing::TestParamInfo<Dismissal>& info) { return info.param.Name; });

}  // namespace
