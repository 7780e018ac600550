// The play list rendered offline for a frame-by-frame program send: the program sequencer in
// offline mode (durations in frames) over g_playList, drawing into the sender's own surface.
#pragma once

#include "playback/send/RecordAndSendThread.h"

namespace vx {

OfflinePlayerFactory OfflineSequencerFactory();

} // namespace vx
