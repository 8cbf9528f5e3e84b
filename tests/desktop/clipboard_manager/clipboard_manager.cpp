// A clipboard manager as desktops run one, for the desktop tests: it owns
// CLIPBOARD_MANAGER, and an application that owns CLIPBOARD asks it for
// SAVE_TARGETS as it ends. It then fetches the text from the application,
// takes CLIPBOARD over and serves the text once the application has gone.
//   korvel_clipboard_manager          manages; writes "ready" on standard
//                                     output once it owns CLIPBOARD_MANAGER
//   korvel_clipboard_manager --read   writes the UTF8_STRING that CLIPBOARD
//                                     serves on standard output; status 1
//                                     when nobody serves one
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

Display* g_display = nullptr;
Window g_window = None;

struct Atoms {
  Atom Clipboard, Manager, SaveTargets, Targets, Utf8, TextPlain, Incr, Null, Fetched;
};
Atoms g_atoms;

Atom Intern(const char* name) { return XInternAtom(g_display, name, False); }

// The next event of a type for our window. An owner that never answers is
// given up after a bound generous enough for a loaded machine.
bool NextEvent(int type, XEvent& event) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!XCheckTypedWindowEvent(g_display, g_window, type, &event)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd connection{ConnectionNumber(g_display), POLLIN, 0};
    poll(&connection, 1, int(left.count()));
  }
  return true;
}

struct Property {
  Atom Type = None;
  std::string Bytes;        // format 8
  std::vector<Atom> Atoms;  // format 32
};

// What CLIPBOARD's owner gives for target, or nothing when it refuses.
std::optional<Property> Fetch(Atom target) {
  XConvertSelection(g_display, g_atoms.Clipboard, target, g_atoms.Fetched, g_window, CurrentTime);
  XEvent event;
  if (!NextEvent(SelectionNotify, event) || event.xselection.property == None) return std::nullopt;
  Property property;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(g_display, g_window, g_atoms.Fetched, 0, LONG_MAX / 4, True, AnyPropertyType,
                         &property.Type, &format, &count, &after, &data) != Success)
    return std::nullopt;
  if (format == 8) property.Bytes.assign(reinterpret_cast<char*>(data), count);
  // Xlib hands 32-bit items over as longs.
  if (format == 32) property.Atoms.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
  XFree(data);
  // The texts of these tests are far below the size an owner sends in pieces.
  if (property.Type == g_atoms.Incr) {
    std::fprintf(stderr, "korvel_clipboard_manager: INCR transfers are not supported\n");
    return std::nullopt;
  }
  return property;
}

std::string g_saved;  // the text CLIPBOARD serves while we own it

// Saves the owner's text and takes CLIPBOARD over. Only text is saved,
// whatever else the owner offers.
bool SaveClipboard() {
  const std::optional<Property> targets = Fetch(g_atoms.Targets);
  if (!targets) return false;
  for (const Atom wanted : {g_atoms.Utf8, g_atoms.TextPlain})
    for (const Atom offered : targets->Atoms)
      if (offered == wanted) {
        const std::optional<Property> text = Fetch(wanted);
        if (!text) return false;
        g_saved = text->Bytes;
        // Owned before the application hears that its text is saved: once it
        // has gone, CLIPBOARD is never without an owner.
        XSetSelectionOwner(g_display, g_atoms.Clipboard, g_window, CurrentTime);
        return XGetSelectionOwner(g_display, g_atoms.Clipboard) == g_window;
      }
  return false;
}

// ISO 8859-1 for STRING; characters beyond it become "?".
std::string Latin1(const std::string& utf8) {
  std::string latin1;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      latin1 += char(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned scalar = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
      latin1 += scalar <= 0xFF ? char(scalar) : '?';
    } else if ((c & 0xC0) != 0x80) {
      latin1 += '?';  // the lead byte of a longer sequence; its other bytes are skipped
    }
  }
  return latin1;
}

// Answers a request for CLIPBOARD with the saved text, and one for
// CLIPBOARD_MANAGER's SAVE_TARGETS by saving. Returns the property written,
// or None for a refusal.
Atom Answer(const XSelectionRequestEvent& request) {
  // Requestors of old name no property: the target is the property then.
  const Atom property = request.property == None ? request.target : request.property;
  auto put = [&](Atom type, int format, const void* data, size_t count) {
    XChangeProperty(g_display, request.requestor, property, type, format, PropModeReplace,
                    static_cast<const unsigned char*>(data), int(count));
    return property;
  };
  if (request.selection == g_atoms.Manager) {
    // A side effect's success: a property of type NULL without data.
    if (request.target == g_atoms.SaveTargets && SaveClipboard()) return put(g_atoms.Null, 32, nullptr, 0);
    return None;
  }
  if (request.selection != g_atoms.Clipboard || request.owner != g_window) return None;
  if (request.target == g_atoms.Targets) {
    const Atom targets[] = {g_atoms.Targets, g_atoms.Utf8, g_atoms.TextPlain, XA_STRING};
    return put(XA_ATOM, 32, targets, std::size(targets));
  }
  if (request.target == g_atoms.Utf8 || request.target == g_atoms.TextPlain)
    return put(request.target, 8, g_saved.data(), g_saved.size());
  if (request.target == XA_STRING) {
    const std::string latin1 = Latin1(g_saved);
    return put(XA_STRING, 8, latin1.data(), latin1.size());
  }
  return None;
}

void Reply(const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(g_display, request.requestor, False, NoEventMask, &reply);
  XFlush(g_display);
}

int Manage() {
  XSetSelectionOwner(g_display, g_atoms.Manager, g_window, CurrentTime);
  if (XGetSelectionOwner(g_display, g_atoms.Manager) != g_window) {
    std::fprintf(stderr, "korvel_clipboard_manager: another clipboard manager runs\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(g_display, &event);
    if (event.type == SelectionRequest) {
      Reply(event.xselectionrequest, Answer(event.xselectionrequest));
    } else if (event.type == SelectionClear) {
      if (event.xselectionclear.selection == g_atoms.Manager) return 0;  // another manager took over
      g_saved.clear();  // another application copied
    }
  }
}

int Read() {
  const std::optional<Property> text = Fetch(g_atoms.Utf8);
  if (!text) return 1;
  std::fwrite(text->Bytes.data(), 1, text->Bytes.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool read = argc == 2 && std::string(argv[1]) == "--read";
  if (argc > 2 || (argc == 2 && !read)) {
    std::fprintf(stderr, "usage: korvel_clipboard_manager [--read]\n");
    return 2;
  }
  g_display = XOpenDisplay(nullptr);
  if (!g_display) {
    std::fprintf(stderr, "korvel_clipboard_manager: cannot open the display\n");
    return 2;
  }
  g_atoms = {Intern("CLIPBOARD"),  Intern("CLIPBOARD_MANAGER"), Intern("SAVE_TARGETS"),
             Intern("TARGETS"),    Intern("UTF8_STRING"),       Intern("text/plain;charset=utf-8"),
             Intern("INCR"),       Intern("NULL"),              Intern("KORVEL_FETCHED")};
  g_window = XCreateSimpleWindow(g_display, DefaultRootWindow(g_display), 0, 0, 1, 1, 0, 0, 0);
  return read ? Read() : Manage();
}
