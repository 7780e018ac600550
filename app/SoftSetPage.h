// What the software settings page edits, without its widgets: a copy of the settings the page
// shows and the entries of its background combo box. Only Save hands them back.
#pragma once

#include "program/SoftwareSettings.h"

#include <QString>
#include <QStringList>

#include <functional>

struct SoftSetPage {
    // One value per control of the page.
    int IsAutoRun = 0;
    int StartPlay = 0;
    int StartMin = 0;
    int StartHidePreview = 0;
    int IsShowMouse = 0;
    int IsShowAreaChangeBorder = 0;
    int IsShowMirrorAreaMouse = 0;
    int VideoEffect = 0;          // 0 first radio button, 1 second
    int SendProgramBackIndex = 0; // the selected entry of the background box

    // The background box: the plain fill, the pattern, the picture path (only while a picture
    // is chosen) and, always last, the entry that asks for a picture.
    QStringList entries;

    // Copies `settings` and fills the box with `plain`, `pattern`, the stored picture (when
    // the stored index is 2) and `choose`.
    void Load(const SoftwareSettings& settings, const QString& plain, const QString& pattern, const QString& choose);

    // The user chose entry `chosen` of the box. The last entry asks `pickPicture` for a file
    // (empty: cancelled, the earlier choice stays); the picture takes entry 2, replacing an
    // earlier one. Choosing the plain fill or the pattern drops the picture entry.
    void OnBackgroundSelChange(int chosen, const std::function<QString()>& pickPicture);

    // Copies the values into `settings` and writes them to Setting.cfg; the autostart entry is
    // touched only when the auto-start choice changed (see ApplyAutoRun). False when the
    // autostart entry could not be set as chosen (every other value is saved all the same).
    [[nodiscard]] bool Save(SoftwareSettings& settings) const;
};
