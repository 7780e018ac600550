// The media left out of what plays because the program's media budget had no room for them: a
// video whose pictures, or a GIF whose frames, did not fit beside what the other areas hold.
// Such an item is passed over as one that cannot be read is, and named once per Play or Send:
// the first name noted since the names were last taken asks the main window
// (WM_MEDIA_OVER_BUDGET, posted) to take them and show them.
#pragma once

#include <QString>
#include <QStringList>

namespace vx {

// Notes the file (from any thread); a file already named since the last reset is not named
// again.
void NoteMediaOverBudget(const QString& path);
// The files noted and not taken yet, in the order noted.
QStringList TakeMediaOverBudget();
// A new Play or Send: every file may be named again, and names not taken yet are dropped.
void ResetMediaOverBudget();

} // namespace vx
