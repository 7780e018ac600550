// The players the output window drives in live mode: the program sequencer over the play list
// and the single-area player of its area preview, and the text files rendered again between
// passes.
#pragma once

#include "playback/output/OutputWindowParts.h"

namespace vx {

class IPageRenderer;

// Sets the sequencer and area-player makers of `players`, and the rendering of the plain-text
// items of file areas between passes of the play list (by `renderer`, which must outlive the
// players); the sending and recording hooks stay as they are.
void BindLivePlayers(OutputPlayers& players, IPageRenderer& renderer);

} // namespace vx
