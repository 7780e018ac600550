// The players the output window drives in live mode: the program sequencer over the play list
// and the single-area player of its area preview.
#pragma once

#include "playback/OutputWindowParts.h"

namespace vx {

// Sets the sequencer and area-player makers of `players`; the other hooks stay as they are.
void BindLivePlayers(OutputPlayers& players);

} // namespace vx
