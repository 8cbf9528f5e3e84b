/*
 * Records a file-open request as an event of kind 4, with the path, its path kind, the index and a
 * timestamp, then starts an asynchronous task that calls the open-file handler if one is set.
 */
#include "tools/hostfile.h"
#include "tools/threads.h"
#include "windows/events.h"

namespace {
void t_StartEventFile() {
  if (threadnumber() >= 3) setthreadname("t_StartEventFile");
  if (t_OpenFileHandler) t_OpenFileHandler();
}
}  // namespace

void t_PostOpenFileEvent(const String& path, int64_t index) {
  t_Event record;
  record.Kind = 4;
  record.Index = index;
  record.Description = path;
  record.Value = pathkind(path);
  record.Time = t_EventTime();
  t_FileEventQueue.Append(std::move(record));
  startasyncprocess(t_StartEventFile);
}
