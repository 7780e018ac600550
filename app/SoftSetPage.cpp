/*
 * Keeps the page's copy of the settings and the background box entries in step. Load fills both.
 * OnBackgroundSelChange inserts, replaces or drops the picture entry at index 2 as the selection
 * changes. Save writes the values back and persists them, applying the auto-start choice only when
 * it changed.
 */
#include "app/SoftSetPage.h"

namespace {
// The picture path's slot sits between the pattern and the ask-for-picture entry. The box has four
// entries with it and three without.
constexpr int kPictureEntry = 2;
constexpr int kEntriesWithPicture = 4;
} // namespace

void SoftSetPage::Load(const SoftwareSettings& settings, const QString& plain, const QString& pattern,
                       const QString& choose)
{
    entries = {plain, pattern};
    if (settings.SendProgramBackIndex == kPictureEntry)
        entries << settings.SendProgramBackPicture;
    entries << choose;
    IsAutoRun = settings.IsAutoRun;
    IsShowMouse = settings.IsShowMouse;
    IsShowAreaChangeBorder = settings.IsShowAreaChangeBorder;
    VideoEffect = settings.VideoEffect;
    SendProgramBackIndex = settings.SendProgramBackIndex;
    StartPlay = settings.StartPlay;
    StartMin = settings.StartMin;
    StartHidePreview = settings.StartHidePreview;
    IsShowMirrorAreaMouse = settings.IsShowMirrorAreaMouse;
}

void SoftSetPage::OnBackgroundSelChange(int chosen, const std::function<QString()>& pickPicture)
{
    const int before = SendProgramBackIndex;
    SendProgramBackIndex = chosen;
    // The last entry asks for a picture: it is index 2 when there are 3 entries and index 3 when
    // there are 4.
    if (chosen == entries.size() - 1) {
        const QString path = pickPicture ? pickPicture() : QString();
        if (path.isEmpty()) {
            // Cancelled: the earlier index comes back and the entries are left untouched.
            SendProgramBackIndex = before;
            return;
        }
        if (entries.size() == kEntriesWithPicture)
            entries.removeAt(kPictureEntry);
        // The new path always lands at index 2, and the selection moves there too, not to the ask
        // entry.
        entries.insert(kPictureEntry, path);
        SendProgramBackIndex = kPictureEntry;
    } else if (entries.size() == kEntriesWithPicture && (chosen == 0 || chosen == 1)) {
        entries.removeAt(kPictureEntry);
    }
}

bool SoftSetPage::Save(SoftwareSettings& settings) const
{
    bool autoRunSet = true;
    // ApplyAutoRun runs only when the choice changed. An unchanged choice never touches the
    // autostart entry and counts as success.
    if (IsAutoRun != settings.IsAutoRun)
        autoRunSet = ApplyAutoRun(settings, IsAutoRun != 0);
    settings.IsShowMouse = IsShowMouse;
    settings.IsShowAreaChangeBorder = IsShowAreaChangeBorder;
    settings.VideoEffect = VideoEffect;
    settings.SendProgramBackIndex = SendProgramBackIndex;
    // A stored picture needs both index 2 and the four-entry box. Otherwise the stored path is
    // cleared.
    settings.SendProgramBackPicture = SendProgramBackIndex == kPictureEntry && entries.size() == kEntriesWithPicture
        ? entries[kPictureEntry]
        : QString();
    settings.StartPlay = StartPlay;
    settings.StartMin = StartMin;
    settings.StartHidePreview = StartHidePreview;
    settings.IsShowMirrorAreaMouse = IsShowMirrorAreaMouse;
    settings.SaveSoftwareSettings();
    return autoRunSet;
}
