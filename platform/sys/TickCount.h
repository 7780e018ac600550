// The tick count: milliseconds of a monotonic clock, for measuring play times and cycles.
#pragma once

#include <cstdint>

std::int64_t GetTickCountMs();
