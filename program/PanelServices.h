// What the editor panels ask of the world beyond the model: messages to other windows go
// through the window layer; the dialogs they run and the questions they ask go through these
// hooks, which the Qt views fill with real dialogs and tests with scripted answers.
#pragma once

#include "platform/gdi/Colorref.h"
#include "platform/win/WinTypes.h"
#include "program/Records.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx {

class IPageRenderer;

// The result of probing a video or audio file.
struct MediaProbe {
    bool opened = false;         // false: the file cannot be played
    std::optional<int> duration; // tenths of a second, when known
};

// A font as the font dialog gives it.
struct FontChoice {
    QString face;
    int pointSize = 12;
    int weight = 400;
    bool italic = false;
    bool underline = false;
};

struct PanelServices {
    // A message box; returns IDOK, IDCANCEL ...
    std::function<int(const QString& text, const QString& caption, int flags)> messageBox;
    // Open dialogs: the chosen paths as given (empty when cancelled).
    std::function<QStringList(const QString& filter)> openFiles;
    std::function<QString(const QString& filter)> openFile;
    // Opens a file with the desktop's application for it.
    std::function<void(const QString& path)> openWithShell;
    // The item editors. Text editor: the edited name, or nothing on Cancel.
    std::function<std::optional<QString>(const QString& textPath, const QString& name)> editText;
    // Rich-text editor on the item's document: the name it holds when it closes. `receiver`
    // gets WM_ITEM_EDITED when the editor saves.
    std::function<QString(MultiTextItem& item, const QString& rtfPath, const QString& name, int width, int height,
                          HWND receiver)>
        editRichText;
    // Table editor: edits the item in place; returns when it closes.
    std::function<void(GridItem& item, int width, int height, HWND receiver)> editGrid;
    // Probes a video or audio file for its length.
    std::function<MediaProbe(const QString& path)> probeMedia;
    // The font dialog, starting from `start`; nothing on Cancel.
    std::function<std::optional<FontChoice>(const FontChoice& start)> chooseFont;
    // The screen pickers: IDOK or IDCANCEL with the picked window id and title, or rectangle.
    std::function<int(uint32_t& window, QString& title)> pickWindow;
    std::function<int(int& left, int& top, int& right, int& bottom)> pickRectangle;
    // The page renderer; none renders nothing.
    IPageRenderer* renderer = nullptr;
};

// The names of the services left unbound (the renderer included); empty when all are bound.
std::vector<std::string> UnboundServices(const PanelServices& services);

} // namespace vx
