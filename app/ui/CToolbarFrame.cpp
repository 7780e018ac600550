/*
 * Supplies the toolbar command lists and the frame that hosts the edit toolbar. Registration gives
 * each resource its commands in button order, with 0 entries taking a position between groups. The
 * frame owns a message window that forwards every WM_COMMAND to `parentWindow` with its parameters
 * unchanged and answers every other message with 0. ToolTipText maps the edit commands onto
 * consecutive language keys.
 */
#include "app/ui/CToolbarFrame.h"

#include "app/MainIds.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/CMyToolBar.h"

#include <QHBoxLayout>

void RegisterMainToolBarResources()
{
    using namespace cmd;
    // The 0 entries hold button positions, so main toolbar positions 2, 6 and 8 carry no command.
    RegisterToolBarResource(kMainToolBarResource,
                            {kOutputWindow, kHeightToggle, 0, kPlay, kPause, kStop, 0, kSend, 0, kDeviceLink});
    RegisterToolBarResource(kEditToolBarResource,
                            {kAddProgramButton, kAddAreaMenu, 0, kCopy, kPaste, kDelete, 0, kMoveUp, kMoveDown});
}

CToolbarFrame::CToolbarFrame(HWND parentWindow, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ToolbarFrame"));
    m_hwnd = CreateMessageWindow(
        [parentWindow](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_COMMAND)
                return SendMessage(parentWindow, message, wParam, lParam);
            return 0;
        },
        this);
    setLayout(new QHBoxLayout);
    layout()->setContentsMargins(0, 0, 0, 0);
}

CToolbarFrame::~CToolbarFrame()
{
    DestroyMessageWindow(m_hwnd);
}

QString CToolbarFrame::ToolTipText(UINT command)
{
    // Only the range kAddProgramButton..kMoveDown has tooltips, and it must stay contiguous for
    // the key arithmetic below.
    if (command < cmd::kAddProgramButton || command > cmd::kMoveDown)
        return {};
    // kAddProgramButton maps to key 1037, and each following command to the next key; the text is
    // cut to 79 characters.
    return LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), int(1037 + command - cmd::kAddProgramButton))
        .left(79);
}
