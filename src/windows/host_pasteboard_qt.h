// The general pasteboard on Qt: the desktop's clipboard, for text and images.
#pragma once

#include <memory>

#include "windows/host_pasteboard.h"

std::unique_ptr<HostPasteboard> host_MakeQtPasteboard();
