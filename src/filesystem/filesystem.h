// The file system of the emulated machines: root folder and prefix,
// catalogue, open-file table, file calls and buffer operations.
#pragma once

#include "filesystem/buffer_ops.h"
#include "filesystem/catalogue.h"
#include "filesystem/file_table.h"
#include "filesystem/root_folder.h"
