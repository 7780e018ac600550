/*
 * Plays the list one page player at a time: NextFrame asks the current page for a frame and, when
 * it is over, builds the next entry's player and asks it in the same call, returning 0 once no
 * entry is left.
 */
#include "playback/players/ProgramSequencer.h"

#include "program/Records.h"

namespace vx {

void CProgramSequencer::Start(int offline, Surface* target, const std::vector<PlayEntry>* list)
{
    Start(DefaultPlayContext(offline, ScreenFrameRate()), target, list);
}

void CProgramSequencer::Start(const PlayContext& context, Surface* target, const std::vector<PlayEntry>* list)
{
    // The old page player borrows the old list's records, so it goes before the list is replaced.
    Free();
    m_context = context;
    Offline = context.Timing.Offline;
    TargetDC = target;
    List = list;
    Current = 0;
    if (List && !List->empty())
        Page = std::make_unique<CPagePlayer>((*List)[0], TargetDC, m_context);
}

int CProgramSequencer::NextFrame()
{
    while (Page) {
        if (Page->RenderFrame())
            return 1;
        Page.reset();
        // With one entry, Current becomes 1 and the list is exhausted.
        if (!List || ++Current >= List->size())
            return 0;
        Page = std::make_unique<CPagePlayer>((*List)[Current], TargetDC, m_context);
    }
    return 0;
}

void CProgramSequencer::Free()
{
    Page.reset();
}

} // namespace vx
