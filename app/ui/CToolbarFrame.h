// The main window's two toolbar resources and the frame that hosts its edit toolbar.
#pragma once

#include "platform/win/WinTypes.h"

#include <QFrame>
#include <QString>

// The toolbar resources: 129 the main toolbar, 144 the edit toolbar.
inline constexpr int kMainToolBarResource = 129;
inline constexpr int kEditToolBarResource = 144;

// Registers the button commands of the two resources with the toolbar layer.
void RegisterMainToolBarResources();

// The static frame that hosts the edit toolbar: it supplies the tooltips of the edit buttons
// and passes every command that reaches it on to its parent window, unchanged.
class CToolbarFrame : public QFrame {
public:
    CToolbarFrame(HWND parentWindow, QWidget* parent);
    ~CToolbarFrame() override;

    HWND Handle() const { return m_hwnd; }

    // The tooltip of an edit command (32800..32806) in the current language; empty for any
    // other command.
    static QString ToolTipText(UINT command);

private:
    HWND m_hwnd;
};
