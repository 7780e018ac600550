// The program's toolbars: a toolbar whose button pictures come from the bar's own picture
// list, with square buttons of a fixed size, laid out from a toolbar resource (the command of
// each button, 0 for a separator). A button click sends WM_COMMAND with the button's command
// to the bar's target window.
#pragma once

#include "platform/win/WinTypes.h"

#include <QPixmap>
#include <QToolBar>

#include <vector>

class QAction;

// Toolbar resources: the button commands of a bar, in order (0 = separator), under the
// resource id its owner registers once, before the first CreateToolBar with that id.
void RegisterToolBarResource(int resourceId, std::vector<UINT> commands);
// The button commands of a registered toolbar resource; empty for an unknown id.
std::vector<UINT> ToolBarResource(int resourceId);

class CMyToolBar : public QToolBar {
public:
    explicit CMyToolBar(QWidget* parent = nullptr);

    // Appends a picture to the bar's picture list; white pixels become transparent.
    void AddBitmap(const QPixmap& picture);
    // Appends a picture as it is (an icon that has its own transparency).
    void AddIcon(const QPixmap& picture) { m_pictures.push_back(picture); }

    // Builds the buttons of `resourceId`; each command button takes the next picture. Button
    // clicks go to `target`. 1 on success, 0 for an unknown resource.
    int CreateToolBar(HWND target, int resourceId, int buttonSize, int bitmapSize);

    // Buttons by index (separators count) and by command.
    QAction* Button(int index) const;
    QAction* ButtonOfCommand(UINT command) const;
    int ButtonCount() const { return int(m_buttons.size()); }

    void SetButtonText(int index, const QString& text);
    void EnableButton(UINT command, bool enable);
    void SetButtonChecked(UINT command, bool checked);
    // Makes a button a check button.
    void SetCheckButton(UINT command);

private:
    std::vector<QPixmap> m_pictures;
    std::vector<QAction*> m_buttons;
};
