// The whole tool library.
#pragma once

#include "tools/bit_codes_lzw.h"
#include "tools/byte_search.h"
#include "tools/byte_strings.h"
#include "tools/bytes.h"
#include "tools/conversion.h"
#include "tools/date_time.h"
#include "tools/host_tools.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "tools/startup_tables.h"
#include "tools/string_functions.h"
