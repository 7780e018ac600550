/*
 * Defines the shared frame mutex and the output size, initially 256 by 256.
 */
#include "hardware/FrameGlobals.h"

std::recursive_mutex g_frameMutex;
std::atomic<int> g_outputFrameWidth{256};
std::atomic<int> g_outputFrameHeight{256};
