// Marks the device library's exported functions: plain C names, visible from the shared library.
#pragma once

#define QN_API extern "C" __attribute__((visibility("default")))
