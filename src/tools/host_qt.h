// The desktop host backend on Qt 6: the Qt main thread is the main thread,
// dispatched work runs in its event loop, and the panels are Qt's file
// dialogs. A QApplication must exist before it is made.
#pragma once

#include <memory>

#include <QString>

#include "tools/host.h"

std::unique_ptr<HostBackend> host_MakeQtBackend();

inline QString host_QString(const String& text) { return QString::fromStdString(text); }
inline String host_String(const QString& text) { return text.toStdString(); }
