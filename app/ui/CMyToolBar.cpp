/*
 * Builds button toolbars from command lists and forwards their clicks as WM_COMMAND.
 * ToolBarResource maps a resource id to command ids, where 0 marks a separator. Pictures must be
 * added with AddBitmap before CreateToolBar, which hands them out in order to the non-separator
 * entries. Buttons are then found by position (separators included) or by command, to set their
 * text, enabled state or check state. CToolbarFrame owns a message window that passes WM_COMMAND
 * on to a parent window, and supplies tooltip texts.
 */
#include "app/ui/CMyToolBar.h"

#include "app/MainIds.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"

#include <QAction>
#include <QBitmap>
#include <QHBoxLayout>
#include <QToolButton>

// An unknown id gives an empty list, which CreateToolBar reports by returning 0.
std::vector<UINT> ToolBarResource(int resourceId)
{
    using namespace cmd;
    switch (resourceId) {
    case kMainToolBarResource:
        return {kOutputWindow, kHeightToggle, 0, kPlay, kPause, kStop, 0, kSend, 0, kDeviceLink};
    case kEditToolBarResource:
        return {kAddProgramButton, kAddAreaMenu, 0, kCopy, kPaste, kDelete, 0, kMoveUp, kMoveDown};
    default:
        return {};
    }
}

CMyToolBar::CMyToolBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
}

void CMyToolBar::AddBitmap(const QPixmap& picture)
{
    QPixmap p = picture;
    // White pixels become transparent in the stored copy.
    p.setMask(picture.createMaskFromColor(Qt::white, Qt::MaskInColor));
    pictures_.push_back(p);
}

int CMyToolBar::CreateToolBar(HWND target, int resourceId, int buttonSize, int bitmapSize)
{
    const std::vector<UINT> commands = ToolBarResource(resourceId);
    if (commands.empty())
        return 0;
    setIconSize(QSize(bitmapSize, bitmapSize));
    // The counter advances only on real buttons. The main bar's seven commands take pictures 0 to
    // 6; if fewer pictures were added, the later buttons get no icon.
    std::size_t picture = 0;
    for (UINT command : commands) {
        if (command == 0) {
            // Separators are stored too, so Button(2) on the main bar is a separator.
            buttons_.push_back(addSeparator());
            continue;
        }
        QAction* a = addAction(QString());
        a->setData(command);
        if (picture < pictures_.size())
            a->setIcon(QIcon(pictures_[picture++]));
        // command is captured by value, so each button sends its own id to target.
        connect(a, &QAction::triggered, this, [target, command] { SendMessage(target, WM_COMMAND, command, 0); });
        buttons_.push_back(a);
        if (auto* b = qobject_cast<QToolButton*>(widgetForAction(a)))
            b->setMinimumSize(buttonSize, buttonSize);
    }
    return 1;
}

QAction* CMyToolBar::Button(int index) const
{
    return index >= 0 && index < int(buttons_.size()) ? buttons_[index] : nullptr;
}

QAction* CMyToolBar::ButtonOfCommand(UINT command) const
{
    // On duplicate commands the first matching button wins.
    for (QAction* a : buttons_)
        if (!a->isSeparator() && a->data().toUInt() == command)
            return a;
    return nullptr;
}

void CMyToolBar::SetButtonText(int index, const QString& text)
{
    if (QAction* a = Button(index))
        a->setText(text);
}

void CMyToolBar::EnableButton(UINT command, bool enable)
{
    if (QAction* a = ButtonOfCommand(command))
        a->setEnabled(enable);
}

void CMyToolBar::SetButtonChecked(UINT command, bool checked)
{
    if (QAction* a = ButtonOfCommand(command))
        a->setChecked(checked);
}

void CMyToolBar::SetCheckButton(UINT command)
{
    // The command's handler sets the check state it stands for after every click.
    if (QAction* a = ButtonOfCommand(command))
        a->setCheckable(true);
}

CToolbarFrame::CToolbarFrame(HWND parentWindow, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ToolbarFrame"));
    hwnd_ = CreateMessageWindow(
        [parentWindow](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_COMMAND)
                return SendMessage(parentWindow, message, wParam, lParam);
            return 0;
        },
        this);
    setLayout(new QHBoxLayout);
    layout()->setContentsMargins(0, 0, 0, 0);
}

CToolbarFrame::~CToolbarFrame() { DestroyMessageWindow(hwnd_); }

QString CToolbarFrame::ToolTipText(UINT command)
{
    if (command < cmd::kAddProgramButton || command > cmd::kMoveDown)
        return {};
    // Commands kAddProgramButton..kMoveDown map to text keys starting at 1037: kAddProgramButton +
    // 2 reads key 1039. The text is cut to 79 characters.
    return LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), int(1037 + command - cmd::kAddProgramButton))
        .left(79);
}
