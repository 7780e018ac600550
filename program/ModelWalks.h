// The walks over a play list that prepare it for playing and sending: page caches rendered
// again where stale, play times, and the checks before a send.
#pragma once

#include "program/AreaLimits.h"
#include "program/PageRendererInterface.h"
#include "program/ProgramFolder.h"
#include "program/Records.h"

#include <functional>
#include <vector>

namespace vx {

// The key colour of the pages of an area: 0x010101 over an animated or gradient ground
// (BackMode not 0), else the area's BackColor.
Colour AreaKeyColour(const AreaRecord& area);

TextLineStyle MakeTextLineStyle(const SingleLineTextItem& item, Colour key);
TextFileStyle MakeTextFileStyle(const FileItem& item, Colour key);

// Renders the page cache of every text, rich-text, table, text-file, RTF-file and Word item
// of the list whose cache is stale, and stores the page counts. Areas that are not drawn
// (ProgramAreaDrawing) get no pages.
void RebuildTextPages(const PlayList& list, IPageRenderer& renderer, const ProgramFolder& folder);

// The areas of the list that are not drawn for `reason` (ProgramAreaDrawing of each program), in
// list order; their pages are not rendered and their players draw nothing.
std::vector<const AreaRecord*> AreasNotDrawn(const PlayList& list, AreaDrawing reason);

// Computes the play times of items, areas and programs and returns the total in tenths of a
// second. `fps` is the frame rate of the screen; a rate of 0 counts as 1. The total and every
// time stay within the 32-bit range.
int32_t ComputePlayTimes(const PlayList& list, int fps);

// 1 when the list holds an area that cannot be stored in the controller (a clock, a timer, a
// mirror of a window or of the desktop); `showMessage` is called once with the text key of
// section DIALOG_VEXALO (1046 or 1049) before it returns. 0 otherwise.
int CheckUnsendableAreas(const PlayList& list, const std::function<void(int textKey)>& showMessage);

// The first mirror area of the list that cannot show anything: a mirror of another area whose
// program has no such area (its ID among the program's areas that are not mirrors), or a
// mirror of a window that was never picked. Returns the text key of section DIALOG_VEXALO that
// says so (1052 or 1053), 0 when every mirror area has its source.
int CheckMirrorAreas(const PlayList& list);

// 1 when some area has a Flash background or holds a Flash file, else 0.
int HasFlashContent(const PlayList& list);

// Renders one item again without a staleness test.
void RenderItemPages(SingleLineTextItem& item, const AreaRecord& area, IPageRenderer& renderer);
void RenderItemPages(FileItem& item, const AreaRecord& area, IPageRenderer& renderer);

// Renders every text file of the file areas of the list that are drawn again.
void RenderFileAreaTextItems(const PlayList& list, IPageRenderer& renderer);

} // namespace vx
