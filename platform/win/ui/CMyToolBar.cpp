/*
 * Builds toolbars from command lists kept in a static map keyed by resource id. CreateToolBar
 * reads the list and adds a separator for each 0. Every other entry becomes an action that stores
 * its command, takes the next picture added before, and sends WM_COMMAND to the target when
 * triggered. The command-based setters later find buttons by that stored command.
 */
#include "platform/win/ui/CMyToolBar.h"

#include "platform/win/MessageWindow.h"

#include <QAction>
#include <QBitmap>
#include <QToolButton>

#include <map>

namespace {
std::map<int, std::vector<UINT>>& ToolBarResources()
{
    static std::map<int, std::vector<UINT>> resources;
    return resources;
}
} // namespace

void RegisterToolBarResource(int resourceId, std::vector<UINT> commands)
{
    // Registering an id again replaces its commands, and ToolBarResource returns a copy.
    ToolBarResources()[resourceId] = std::move(commands);
}

std::vector<UINT> ToolBarResource(int resourceId)
{
    const auto& resources = ToolBarResources();
    const auto it = resources.find(resourceId);
    return it == resources.end() ? std::vector<UINT>{} : it->second;
}

CMyToolBar::CMyToolBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
}

void CMyToolBar::AddBitmap(const QPixmap& picture)
{
    QPixmap p = picture;
    // Pixels that are exactly white become transparent through the mask.
    p.setMask(picture.createMaskFromColor(Qt::white, Qt::MaskInColor));
    m_pictures.push_back(p);
}

int CMyToolBar::CreateToolBar(HWND target, int resourceId, int buttonSize, int bitmapSize)
{
    const std::vector<UINT> commands = ToolBarResource(resourceId);
    if (commands.empty())
        return 0;
    setIconSize(QSize(bitmapSize, bitmapSize));
    // Only command buttons take pictures, so separators do not shift them. Once the list runs out,
    // further buttons have no icon.
    std::size_t picture = 0;
    for (UINT command : commands) {
        if (command == 0) {
            m_buttons.push_back(addSeparator());
            continue;
        }
        QAction* a = addAction(QString());
        a->setData(command);
        if (picture < m_pictures.size())
            a->setIcon(QIcon(m_pictures[picture++]));
        // The target and command are captured by value when the bar is built.
        connect(a, &QAction::triggered, this, [target, command] { SendMessage(target, WM_COMMAND, command, 0); });
        m_buttons.push_back(a);
        if (auto* b = qobject_cast<QToolButton*>(widgetForAction(a)))
            b->setMinimumSize(buttonSize, buttonSize);
    }
    return 1;
}

QAction* CMyToolBar::Button(int index) const
{
    return index >= 0 && index < int(m_buttons.size()) ? m_buttons[index] : nullptr;
}

QAction* CMyToolBar::ButtonOfCommand(UINT command) const
{
    for (QAction* a : m_buttons)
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
