// The picture of a window's pixel memory, as the views show it.
#pragma once

#include <cstdint>
#include <optional>

#include "tools/bytes.h"
#include "windows/host_pasteboard.h"
#include "windows/window_table.h"

using Int = int64_t;

// Width x Height pixels, four bytes each (alpha 255, red, green, blue), rows
// from the top without gaps.
struct t_Image {
  Int Width = 0;
  Int Height = 0;
  Bytes Pixels;
};

// Bytes of the pixel block of a geometry; 0 for a depth the windows cannot show.
Int t_PixelBlockBytes(const t_Geometry& g);
// Whether the whole pixel block of a geometry lies inside t_memory.
bool t_BlockInsideMemory(const t_Geometry& g);

// The picture of a shown window; none before start-up, for a hidden or
// closed window, or for an unknown bit depth. Records UpdateDuration and
// UpdateFinished.
std::optional<t_Image> t_WindowImage(uint8_t window);
// The same picture as a host image (red, green, blue, alpha) for a window
// that has a view: the copy-picture menu command.
std::optional<HostImage> t_WindowNSImage(uint8_t window);
