/*
 * Fills the host's open and save panel requests from plain arguments and runs them through the
 * host backend on the main thread. openfilepanel and savefilepanel build a request, with German
 * button labels and the type list split at commas, then go through onMainThread: on the main
 * thread it calls the panel directly, otherwise it blocks in host_DispatchSync. The ...onmain
 * variants instead hand the whole call to host_DispatchAsync through waitForPanel and poll a
 * shared flag, checking endthreadifstopping between polls.
 */
#include "tools/panel.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "tools/host.h"
#include "tools/hostfile.h"
#include "tools/threads.h"

namespace {

// Empty items are kept: "jpg,,png" gives "jpg", "", "png", and a trailing comma gives an empty
// last item.
std::vector<String> splitTypes(const String& types) {
  std::vector<String> list;
  if (types.empty()) return list;  // every type
  size_t start = 0;
  for (;;) {
    const size_t comma = types.find(',', start);
    // When no comma is left, comma is npos, so comma - start is huge and substr takes the rest of
    // the text.
    list.push_back(types.substr(start, comma - start));
    if (comma == String::npos) break;
    start = comma + 1;
  }
  return list;
}

// Runs a panel on the main thread; from another thread the caller waits.
template <typename Result>
Result onMainThread(std::function<Result()> panel) {
  if (host_IsMainThread()) return panel();
  Result result{};
  // Capturing result by reference relies on host_DispatchSync returning only after the panel has
  // run.
  host_DispatchSync([&] { result = panel(); });
  return result;
}

// Off the main thread: hand the panel over, then poll until the user closed it.
template <typename Result>
Result waitForPanel(std::function<Result()> panel) {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  struct State {
    Result result{};
    std::atomic<bool> done{false};
  };
  // The dispatched block and the waiting thread share ownership of State, so it stays alive even
  // if endthreadifstopping ends the waiting thread before the panel closes.
  auto state = std::make_shared<State>();
  host_DispatchAsync([state, panel = std::move(panel)] {
    state->result = panel();
    // This release store pairs with the acquire load below, so the result written before done is
    // visible to the waiting thread.
    state->done.store(true, std::memory_order_release);
  });
  while (!state->done.load(std::memory_order_acquire)) {
    endthreadifstopping();  // a main thread that stopped serving never answers
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::move(state->result);
}

}  // namespace

std::vector<String> openfilepanel(const String& title, const String& message,
                                  const String& types, bool multiple, bool files,
                                  bool folders) {
  HostOpenPanelRequest request;
  request.Title = title;
  request.Message = message;
  request.Prompt = folders ? "Wählen" : "Öffnen";
  request.Types = splitTypes(types);
  request.Multiple = multiple;
  request.Files = files;
  request.Folders = folders;
  std::vector<String> paths = onMainThread<std::vector<String>>(
      [&] { return host_Backend().RunOpenPanel(request); });
  // A chosen folder is shown as a folder: with a "/" at the end.
  for (String& path : paths)
    if (!path.empty() && path.back() != '/' && pathkind(path) == 2) path += '/';
  return paths;
}

String savefilepanel(const String& defaultname, const String& title, const String& message,
                     const String& types) {
  HostSavePanelRequest request;
  request.Title = title;
  request.Message = message;
  request.Prompt = "Sichern";
  request.NameLabel = "Sichern unter:";
  request.DefaultName = defaultname;
  request.Types = splitTypes(types);
  request.OtherTypes = true;
  request.CreateFolders = true;
  return onMainThread<String>([&] { return host_Backend().RunSavePanel(request); });
}

String openfilepanelonmain(const String& title, const String& message, const String& types,
                           bool files, bool folders) {
  // Captures by value so that the block still has its own strings if the waiting thread ends
  // before the panel closes.
  auto panel = [=] {
    std::vector<String> paths = openfilepanel(title, message, types, false, files, folders);
    // Only the first path is used; a cancelled panel gives "".
    return paths.empty() ? String() : paths.front();
  };
  // Waiting here would poll for a block that only the main thread itself can run.
  if (host_IsMainThread()) return panel();
  return waitForPanel<String>(panel);
}

String savefilepanelonmain(const String& defaultname, const String& title,
                           const String& message, const String& types) {
  auto panel = [=] { return savefilepanel(defaultname, title, message, types); };
  if (host_IsMainThread()) return panel();
  return waitForPanel<String>(panel);
}
