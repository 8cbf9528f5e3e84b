/*
 * Runs the modal text-mode file dialogs in an emulated window and keeps their whole state in the
 * catalogue globals. f_CatDialog loads a folder, sizes and draws the frame through f_CatShowFrame
 * and f_CatShowList, then loops on pollOnce: mouse clicks go to f_CatMouse, open-file events to
 * f_CatFileEvent, and keys to f_CatKey, which looks them up in the user-folder and key tables or
 * uses them for type-ahead. f_CatSaveDialog draws a catalogue and an input box below it without
 * running either, then sends each key through f_CatSaveKey, which edits the name line or, with
 * Option, steers the catalogue. Any reload resets the selection and scroll to the top.
 */
#include "filesystem/catalogue_dialogs.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "filesystem/catalogue.h"
#include "filesystem/catalogue_lines.h"
#include "filesystem/root_folder.h"
#include "tools/host.h"
#include "tools/hostfile.h"
#include "tools/paths.h"
#include "tools/string_functions.h"
#include "tools/threads.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/input_line.h"
#include "windows/key_codes.h"
#include "windows/text_attributes.h"
#include "windows/text_dialogs.h"
#include "windows/text_output.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

// Never destroyed: a dialog on the program thread may still ask while
// exit() runs.
std::function<int64_t()>& f_CatNow = *new std::function<int64_t()>([] { return t_EventTime(); });

namespace {

constexpr int64_t kPathCut = 191;  // glyph that ends a shortened path

// Only the three widths that f_CatStr has layouts for are kept; any other request, such as 72,
// becomes 60.
int64_t layoutWidth(int64_t width) { return width == 40 || width == 60 || width == 80 ? width : 60; }

String userFolder(HostUserFolder which) { return hostuserfolder(which) + "/"; }

String withoutLastCharacter(const String& text) { return left(text, f_TextLength(text) - 1); }

// Gives the text unchanged when ICU cannot provide the NFKC normaliser or fails on the text.
String nfkc(const String& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString composed = normalizer->normalize(icu::UnicodeString::fromUTF8(text), status);
  if (U_FAILURE(status)) return text;
  String out;
  composed.toUTF8String(out);
  return out;
}

void pause10ms() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// Limits output to the list rows inside the frame: from the third line below f_CatTop, for
// f_CatLines rows, one column in from each side.
void listArea(uint8_t window) {
  t_Area(window, f_CatLeft + 1, f_CatTop + 3, f_CatLeft + f_CatWidth - 2, f_CatTop + f_CatLines + 2);
}

int64_t entryCount() { return static_cast<int64_t>(f_CatList.size()); }

// Links (KindNum 3) count as folders here, so Return or Right opens them, and a chosen one gets a
// trailing "/".
bool isFolderEntry(const f_CatItem& item) { return item.KindNum == 2 || item.KindNum == 3; }

// Null when nothing is selected (-1 after Escape) or when the index lies past the end of the list,
// for example after a reload gave fewer entries.
const f_CatItem* selectedEntry() {
  if (f_CatSelected < 0 || f_CatSelected >= entryCount()) return nullptr;
  return &f_CatList[static_cast<size_t>(f_CatSelected)];
}

// Lists f_CatPath again with the last filter and redraws the inside.
void reload(uint8_t window) {
  // These are copied into locals first because f_CatEmpty empties the catalogue state they belong
  // to, and the path may be the very global being reset.
  const String path = f_CatPath;
  const String filter = f_CatFilter;
  f_CatEmpty();
  f_CatPath = path;
  f_CatLoad(path, false, false, false, filter);
  f_CatFilter = filter;
  // Redrawing the frame also sets the selection and scroll back to the first entry.
  f_CatShowFrame(window);
}

void showFolder(uint8_t window, const String& folder) {
  f_CatPath = folder;
  reload(window);
}

void openFolder(uint8_t window, const f_CatItem& item) { showFolder(window, f_CatPath + item.Name + "/"); }

// The parent of the shown folder; "/" goes to the volumes.
String upFolder() {
  // The root has no parent, so going up from "/" shows the mounted volumes instead.
  if (f_CatPath == "/") return f_VolumesFolder;
  return parentpath(withoutLastCharacter(f_CatPath));
}

// Scroll so that the selection shows, as type-ahead does.
void scrollTo(int64_t index) {
  const int64_t last = f_CatCount - 1;
  // Puts the entry on the top list line, unless that would leave rows empty at the bottom. In that
  // case the last page shows. With 30 entries and 10 lines, index 25 gives scroll 20.
  f_CatScroll = index + f_CatLines > last ? std::max<int64_t>(0, entryCount() - f_CatLines) : index;
}

int64_t openSelection(uint8_t window, int64_t key) {
  const f_CatItem* item = selectedEntry();
  if (item == nullptr) return 0;
  // A file ends the dialog only on Return; Right on a file does nothing.
  if (!isFolderEntry(*item)) return key == t_KeyReturn ? key : 0;
  // In folder mode Return chooses the folder itself, while Right still opens it.
  if (key == t_KeyReturn && f_CatDirAccept) return t_KeyReturn;
  openFolder(window, *item);
  return 0;
}

int64_t typeAhead(uint8_t window, int64_t key) {
  if (f_CatList.empty()) return 0;
  // f_CatLoad sorts entries by lower-cased name, so the first entry whose first character is at or
  // after the typed letter is where that letter begins. Typing "m" picks "Mail" or, if there is
  // none, the next name after it.
  const int64_t letter = lowerchar(key);
  for (int64_t i = 0; i < entryCount(); ++i) {
    const String& name = f_CatList[static_cast<size_t>(i)].Name;
    if (lowerchar(asc(name)) >= letter) {
      f_CatSelected = i;
      scrollTo(i);
      f_CatShowList(window);
      return 0;
    }
  }
  // No name reaches the letter, so the last entry is selected, as the End key does.
  return f_CatKey(window, t_KeyEnd);
}

// One pass of waiting: a click, 10 ms of sleep, the oldest key, an open-file
// event; the key's Value, or nothing. The file event is taken after the key:
// a file opened just before a key was typed (the desktop hands a file over,
// then Return) is chosen before that key acts, even when both came during
// the sleep.
std::optional<int64_t> pollOnce(uint8_t window, int64_t top, bool& doubleClickedFile) {
  // A double click on a file is reported through the flag, because the mouse handling produces no
  // key.
  if (t_MouseAvailable.load(std::memory_order_relaxed)) doubleClickedFile = f_CatMouse(window, top) == t_KeyReturn;
  endthreadifstopping();  // no key comes any more
  pause10ms();
  std::optional<t_Event> key;
  if (t_KeyAvailable.load(std::memory_order_relaxed)) key = t_KeyQueue.Take();
  f_CatFileEvent(window);
  if (key && key->Value != -1) return key->Value;
  return std::nullopt;
}

// The chosen result's folder becomes reachable for emulated programs.
void allowChosen(const String& path) {
  if (path.empty()) return;
  FSAllowFolder(path.back() == '/' ? path : parentpath(path));
}

// Copies the selected entry's name into the save dialog's name line.
void takeSelectedName(uint8_t window) {
  t_FullArea(window);
  t_InputEdit(window, t_KeyControl('Z'));  // empty the name line
  const f_CatItem* item = selectedEntry();
  t_InputSetString(window, left(item ? item->Name : String(), t_InputGetMaxCharacters(window)));
  t_InputEdit(window, t_KeyControl('F'));  // cursor to its end
  listArea(window);
}

// ---- The keys of the catalogue -------------------------------------------------------
// Each action returns 0 when it handled the key, Return when the dialog ends
// with the selection and Escape when it ends without one.

int64_t selectFirst(uint8_t window, int64_t) {
  // Nothing is redrawn when the first entry is already selected.
  if (f_CatSelected >= 1) {
    f_CatSelected = 0;
    f_CatScroll = 0;
    f_CatShowList(window);
  }
  return 0;
}

int64_t selectLast(uint8_t window, int64_t) {
  const int64_t last = f_CatCount - 1;
  if (f_CatSelected < last) {
    f_CatSelected = last;
    // Puts the last entry on the bottom line: with 30 entries and 10 lines, the last index is 29
    // and the scroll becomes 20.
    f_CatScroll = std::max<int64_t>(0, last - f_CatLines + 1);
    f_CatShowList(window);
  }
  return 0;
}

int64_t selectNext(uint8_t window, int64_t) {
  if (f_CatSelected < entryCount() - 1) {
    ++f_CatSelected;
    // Scrolls by one line only when the selection moves below the bottom visible line.
    if (f_CatSelected > f_CatScroll + f_CatLines - 1) ++f_CatScroll;
    f_CatShowList(window);
  }
  return 0;
}

int64_t selectPrevious(uint8_t window, int64_t) {
  if (f_CatSelected >= 1) {
    const int64_t old = f_CatSelected--;
    // Scrolls only when the old selection sat on the top visible line, so that the new one becomes
    // the top line.
    if (old <= f_CatScroll) f_CatScroll = f_CatSelected;
    f_CatShowList(window);
  }
  return 0;
}

int64_t pageDown(uint8_t window, int64_t) {
  const int64_t last = f_CatCount - 1;
  if (f_CatSelected < last) {
    f_CatScroll += f_CatLines;
    // The selection and the scroll both move one page. If that scrolls past the end, the last page
    // is shown. With 30 entries and 10 lines, selection 25 at scroll 20 becomes selection 29 with
    // scroll set back to 20.
    f_CatSelected = std::min(last, f_CatSelected + f_CatLines);
    if (f_CatScroll + f_CatLines > last) f_CatScroll = std::max<int64_t>(0, last - f_CatLines + 1);
    f_CatShowList(window);
  }
  return 0;
}

int64_t pageUp(uint8_t window, int64_t) {
  if (f_CatSelected >= 1) {
    f_CatScroll -= f_CatLines;
    f_CatSelected = std::max<int64_t>(0, f_CatSelected - f_CatLines);
    if (f_CatScroll < 0) f_CatScroll = 0;
    f_CatShowList(window);
  }
  return 0;
}

int64_t showParentFolder(uint8_t window, int64_t) {
  // "/" is one character long, so at the root the Left key does nothing (the mouse path uses
  // upFolder instead).
  if (f_TextLength(f_CatPath) >= 2) showFolder(window, parentpath(withoutLastCharacter(f_CatPath)));
  return 0;
}

int64_t showVolumes(uint8_t window, int64_t) {
  const String filter = f_CatFilter;
  f_CatPath = f_VolumesFolder;
  f_CatEmpty();
  // Unlike every other load here, this one lists aliases. The old filter is kept in a local
  // because f_CatEmpty clears it.
  f_CatLoad(f_VolumesFolder, false, false, true, filter);
  f_CatFilter = filter;
  f_CatShowFrame(window);
  return 0;
}

int64_t showApplicationFolder(uint8_t window, int64_t) {
  showFolder(window, host_ApplicationFolder());
  return 0;
}

int64_t showDefaultFolder(uint8_t window, int64_t) {
  showFolder(window, f_DefaultFolder);
  return 0;
}

// The folder that holds the Downloads folder: the user's home.
int64_t showHomeFolder(uint8_t window, int64_t) {
  showFolder(window, downloadsfolder());
  return 0;
}

int64_t cancel(uint8_t, int64_t) {
  // The selection is cleared so that the dialog returns "" even though an entry was highlighted.
  f_CatSelected = -1;
  return t_KeyEscape;
}

// Control with a letter shows one of the user's folders.
constexpr std::pair<int64_t, HostUserFolder> kFolderKeys[] = {
    {t_KeyControl('D'), HostUserFolder::Desktop},   {t_KeyControl('F'), HostUserFolder::Documents},
    {t_KeyControl('L'), HostUserFolder::Downloads}, {t_KeyControl('P'), HostUserFolder::Pictures},
    {t_KeyControl('S'), HostUserFolder::Music},     {t_KeyControl('V'), HostUserFolder::Movies},
};

struct CatKeyRow {
  int64_t Key;
  int64_t (*Action)(uint8_t window, int64_t key);
};

// f_CatKey checks this table after kFolderKeys, so Control-F shows Documents and never reaches
// anything else. A key missing from both tables, and not a letter, is returned unhandled.
constexpr CatKeyRow kCatKeys[] = {
    {t_KeyHome, selectFirst},
    {t_KeyEnd, selectLast},
    {t_KeyDown, selectNext},
    {t_KeyUp, selectPrevious},
    {t_KeyPageDown, pageDown},
    {t_KeyPageUp, pageUp},
    {t_KeyReturn, openSelection},
    {t_KeyRight, openSelection},
    {t_KeyLeft, showParentFolder},
    {t_KeyTab, showVolumes},
    {t_KeyControl('A'), showApplicationFolder},
    {t_KeyControl('N'), showDefaultFolder},
    {t_KeyDelete, showHomeFolder},
    {t_KeyEscape, cancel},
};

}  // namespace

String f_CatDialog(uint8_t window, const String& path, const String& title, const String& filter,
                   int64_t top, int64_t lines, int64_t width, int64_t flags) {
  // Clears the remembered click, so the first click in a new dialog cannot complete a double click
  // begun in an earlier one.
  f_CatClickIndex = -1;
  f_CatClickTime = -1;
  const int64_t columns = t_WindowPos(window, 6);
  const int64_t rows = t_WindowPos(window, 7);
  const int64_t w = layoutWidth(width);
  f_CatEmpty();
  // pathkind 2 is the folder case here. A missing or non-folder path, or an empty one, starts on
  // the Desktop.
  const String start = !path.empty() && pathkind(path) == 2 ? path : userFolder(HostUserFolder::Desktop);
  f_CatDirAccept = (flags & f_CatFolderMode) != 0;
  f_CatLoad(start, false, false, false, filter);

  f_CatTop = top;
  f_CatBottom = std::min(top + lines + 3, rows);
  // The list gets the rows left after the path line, the count line and the frame. With top 2, 10
  // lines and 24 rows, the bottom is 15 and there are 10 list lines. With only 12 rows, the bottom
  // is 12 and there are 7.
  f_CatLines = f_CatBottom - f_CatTop - 3;
  f_CatWidth = w;
  t_FullArea(window);
  // Centres the frame: with 80 columns and width 60, it runs from column 11 to column 70.
  f_CatLeft = columns / 2 - w / 2 + 1;
  t_Dialog(window, title, f_CatLeft, f_CatTop, columns / 2 - w / 2 + w, f_CatBottom);
  f_CatShowFrame(window);
  if ((flags & f_CatDrawOnly) != 0) return "";

  for (;;) {
    bool doubleClickedFile = false;
    const std::optional<int64_t> key = pollOnce(window, top, doubleClickedFile);
    // A double click on a file ends the dialog with that file. Nothing else has to happen, because
    // the first click already selected it.
    if (doubleClickedFile) break;
    if (key) {
      const int64_t result = f_CatKey(window, *key);
      if (result == t_KeyReturn || result == t_KeyEscape) break;
    }
  }

  t_ClearRect(window, f_CatLeft, f_CatTop, f_CatLeft + w - 1, f_CatBottom);
  t_FullArea(window);
  const f_CatItem* item = selectedEntry();
  if (item == nullptr) return "";
  // For folders, Path + Name + "/" gives the folder mode result its trailing slash.
  const String chosen = item->Path + item->Name + (isFolderEntry(*item) ? "/" : "");
  allowChosen(chosen);
  return chosen;
}

void f_CatShowFrame(uint8_t window) {
  const int64_t w = f_CatWidth;
  t_Area(window, f_CatLeft + 1, f_CatTop + 1, f_CatLeft + w - 2, f_CatTop + f_CatLines + 2);
  t_CursorHome(window);
  t_ClearEndOfWindow(window);
  t_Inverse(window);
  String shown = f_ShownText(f_CatPath, false);
  // A path wider than the space inside the frame keeps w - 3 characters plus the cut glyph. For
  // width 60 that is 57 characters and the glyph, filling all 58 inner columns.
  if (f_TextLength(shown) > w - 2) shown = left(shown, w - 3) + chrstring(kPathCut);
  t_Print(window, left(centerstring(shown, w - 2) + spaces(w), w - 2));
  t_DialogField(window, std::to_string(entryCount()) + " Objekte", w - 2);
  listArea(window);
  t_CursorHome(window);
  f_CatScroll = 0;
  // Every load goes through here, so each reload selects the first entry at the top of the list.
  f_CatSelected = 0;
  t_Normal(window);
  f_CatShowList(window);
}

void f_CatShowList(uint8_t window) {
  t_CursorHome(window);
  for (int64_t i = 0; i < f_CatLines; ++i) {
    const int64_t index = f_CatScroll + i;
    if (index >= 0 && index < entryCount()) {
      if (index == f_CatSelected) t_Inverse(window);
      t_Print(window, f_CatStr(f_CatList[static_cast<size_t>(index)], f_CatWidth, false));
      t_ClearEndOfLine(window);
      t_Normal(window);
    } else {
      t_ClearEndOfLine(window);
    }
    // No carriage return follows the last row, so exactly f_CatLines rows are written from the top
    // of the list area.
    if (i < f_CatLines - 1) t_Cr(window);
  }
  t_Normal(window);
}

int64_t f_CatKey(uint8_t window, int64_t key) {
  for (const auto& [folderKey, folder] : kFolderKeys) {
    if (key != folderKey) continue;
    showFolder(window, userFolder(folder));
    return 0;
  }
  for (const CatKeyRow& row : kCatKeys)
    if (key == row.Key) return row.Action(window, key);
  // Only letters start type-ahead. Digits and other keys are returned unchanged, so the save
  // dialog can type them into the name line.
  if (const int64_t lower = lowerchar(key); lower >= 'a' && lower <= 'z') return typeAhead(window, key);
  return key;
}

int64_t f_CatMouse(uint8_t window, int64_t top) {
  const auto [column, line] = t_GetMouseText(window);
  const int64_t row = line - top;
  if (row == 1) {
    showFolder(window, upFolder());
    return -1;
  }
  const int64_t offset = column - f_CatLeft;
  if (row < 3 || offset < 1 || offset > f_CatWidth - 2 || row - 3 >= f_CatLines) return -1;
  const int64_t index = f_CatScroll + row - 3;
  if (index >= entryCount()) return -1;

  const int64_t now = f_CatNow();
  // A second click on the same row within 250 ms is a double click. It acts on the selection that
  // the first click set.
  if (index == f_CatClickIndex && now - f_CatClickTime < 250) {
    const f_CatItem* item = selectedEntry();
    if (item == nullptr) return -1;
    if (!isFolderEntry(*item)) return t_KeyReturn;
    openFolder(window, *item);
    return -1;
  }
  f_CatClickIndex = index;
  f_CatClickTime = now;
  f_CatSelected = index;
  f_CatShowList(window);
  return -1;
}

void f_CatFileEvent(uint8_t window) {
  if (!t_FileEventAvailable.load(std::memory_order_relaxed)) return;
  const std::optional<t_Event> event = t_FileEventQueue.Take();
  if (!event) return;
  const String& path = event->Description;
  const int64_t kind = pathkind(path);
  if (kind != 1 && kind != 2) return;
  // A folder path ending in "/" is its own folder.
  const String folder = parentpath(path);
  // A file in a folder other than the shown one reloads that folder first. The reload selects the
  // first entry, so the file's own selection has to follow after it.
  if (folder != f_CatPath) showFolder(window, folder);
  if (kind != 1) return;
  const int64_t index = f_CatFind(lastpathcomponent(path));
  if (index < 0) return;
  f_CatSelected = index;
  // Scrolls only when the file lies outside the visible rows.
  if (index < f_CatScroll || index >= f_CatScroll + f_CatLines) scrollTo(index);
  f_CatShowList(window);
}

String f_CatInputBox(uint8_t window, const String& label, const String& preset, int64_t top, int64_t width,
                     int64_t flags) {
  const int64_t half = t_WindowPos(window, 6) / 2;
  const int64_t w = layoutWidth(width);
  f_CatTop = top;
  f_CatBottom = top + 2;
  f_CatWidth = w;
  t_Normal(window);
  t_FullArea(window);

  // The frame display mode draws "j", "k", "l" and "m" as the frame's glyphs.
  t_DisplayMode(window, t_DisplayFrame);
  const auto at = [window](int64_t column, int64_t line) {
    t_Vtab(window, line);
    t_Htab(window, column);
  };
  at(half + 2 - w / 2, top + 2);
  t_Print(window, repeatstring("m", w - 2));
  for (int64_t line = top; line <= top + 2; ++line) {
    at(half + 1 - w / 2, line);
    t_Print(window, String("k"));
    at(half + w / 2, line);
    t_Print(window, String("j"));
  }
  at(half + 2 - w / 2, top);
  t_Print(window, repeatstring("l", w - 2));
  t_Cr(window);
  t_DisplayMode(window, t_DisplayNormal);

  // The label takes at most a third of the width plus one. With width 80 that is 27 characters,
  // which leaves 80 - 27 - 5 = 48 characters for the input field.
  const String cut = left(label, w / 3 + 1);
  const int64_t length = f_TextLength(cut);
  at(half + 2 - w / 2, top + 1);
  t_Print(window, " " + cut + spaces(w - length - 3));
  t_Htab(window, half - w / 2 + length + 4);
  // The preset is NFKC-normalised before editing, so compatibility forms show as their plain
  // characters.
  t_InputSetString(window, nfkc(preset));
  t_InputForm(window, "", t_InputGetString(window), true, t_InputModeAny, w - length - 5);
  if ((flags & f_CatBoxDrawOnly) != 0) return "";

  for (;;) {
    t_InputEdit(window, t_InputRedraw);
    const String key = t_GetKey(window);
    if (key.empty()) continue;
    const int64_t code = asc(key);
    if (code == t_KeyReturn) break;
    if (code == t_KeyEscape) {
      // Escape empties the text, so the caller gets "" rather than the half-edited input.
      t_InputSetString(window, "");
      break;
    }
    t_InputEdit(window, code);
  }
  t_ClearRect(window, half - w / 2 + 1, top, half + w / 2, top + 2);
  t_FullArea(window);
  return t_InputGetString(window);
}

String f_CatSaveDialog(uint8_t window, const String& path, const String& title, const String& label,
                       const String& preset, int64_t top, int64_t height, int64_t width, int64_t flags) {
  const String start = path.empty() ? userFolder(HostUserFolder::Desktop) : path;
  // The input box sits on the rows just below the catalogue. The catalogue gets height - 3 list
  // lines, so its frame ends at top + height.
  f_CatInputBox(window, label, preset, top + height, width, f_CatBoxDrawOnly);
  f_CatDialog(window, start, title, "", top, height - 3, width, f_CatDrawOnly);
  // The bottom is extended to cover the input box as well, so the final clear removes both.
  f_CatBottom = std::min(top + height + 2, t_WindowPos(window, 7));
  if ((flags & f_CatBoxDrawOnly) != 0) return "";

  int64_t result = 0;
  do {
    t_FullArea(window);
    t_InputEdit(window, t_InputRedraw);
    // The name line is redrawn before and after restricting output to the list area, so the input
    // cursor is left in place while clicks draw into the list.
    listArea(window);
    t_InputEdit(window, t_InputRedraw);
    t_CursorOn(window);
    std::optional<int64_t> key;
    while (!key) {
      bool doubleClickedFile = false;
      key = pollOnce(window, top, doubleClickedFile);
      // A double click on a file takes its name into the name line.
      if (doubleClickedFile) {
        t_CursorOff(window);
        takeSelectedName(window);
        t_InputEdit(window, t_InputRedraw);
        t_CursorOn(window);
      }
    }
    t_InputEdit(window, t_InputRedraw);
    t_CursorOff(window);
    result = f_CatSaveKey(window, *key);
    // A name is a name in the shown folder, never a path: the dialog stays
    // until it is one (or empty, or cancelled).
    const String typed = t_InputGetString(window);
    // Only Return with a non-empty name is checked. An empty name ends the dialog and gives "".
    if (result == t_KeyReturn && !typed.empty() && !FSIsPlainName(typed)) {
      if (t_BellHandler) t_BellHandler();
      result = 0;
    }
  } while (result != t_KeyEscape && result != t_KeyReturn);

  t_ClearRect(window, f_CatLeft, f_CatTop, f_CatLeft + f_CatWidth - 1, f_CatBottom);
  t_FullArea(window);
  const String name = t_InputGetString(window);
  if (name.empty()) return "";
  // The name is joined to f_CatPath, the folder shown when the dialog ends. The selected entry
  // plays no part unless its name was copied in.
  const String chosen = f_CatPath + name;
  allowChosen(chosen);
  return chosen;
}

int64_t f_CatSaveKey(uint8_t window, int64_t key) {
  switch (key) {
    case t_KeyEscape:
      t_FullArea(window);
      t_InputSetString(window, "");
      listArea(window);
      return t_KeyEscape;
    case t_KeyReturn:
      return t_KeyReturn;
    // t_KeyNone is treated as handled, so it never reaches the name line.
    case t_KeyNone:
      return 0;
    default:
      break;
  }
  const bool option = t_CurrentKey.OptionPressed;
  // Forward delete edits the name; with Option it takes the selected entry's name.
  if (key == t_KeyForwardDelete) {
    if (option) {
      takeSelectedName(window);
    } else {
      t_FullArea(window);
      t_InputEdit(window, t_KeyForwardDelete);
      listArea(window);
    }
    return t_KeyForwardDelete;
  }
  // With Option the keys that type no character steer the catalogue.
  if (option && (key < 32 || key == t_KeyDelete)) {
    // A key that the catalogue handled ends here. Any other result is passed to the name line and
    // returned to the save loop, so a Return or Escape from f_CatKey also ends the dialog there.
    key = f_CatKey(window, key);
    if (key == 0) return 0;
  }
  t_FullArea(window);
  // The full area is needed while editing because the name line lies outside the list area. The
  // list area is restored afterwards.
  t_InputEdit(window, key);
  listArea(window);
  return key;
}
