// The real editor panels inside the main window: selecting nodes refreshes them, and their
// edits reach the tree and the output window.
#include "MainWindowFixture.h"

#include "app/ui/EditorPanels.h"
#include "platform/win/ui/DlgItem.h"
#include "program/EditGlobals.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class EditorPanelsTest : public MainWindowTest {
protected:
    MainWindowParts PanelParts()
    {
        MainWindowParts parts = Parts();
        parts.createPanel = [this](PanelKind kind, QWidget* parent) {
            return CreateEditorPanel(kind, parent, m_services, vx::ProgramFolder());
        };
        return parts;
    }
    void Select(QTreeWidgetItem* item) { m_window->Tree()->setCurrentItem(item); }

    vx::PanelServices m_services;
};

} // namespace

TEST_F(EditorPanelsTest, SelectingAnAreaFillsItsPanelsAndRenamingReachesTheTree)
{
    CVexaloDlg& w = Start(PanelParts());
    for (int i = 0; i < kPanelCount; ++i)
        ASSERT_NE(w.Panel(PanelKind(i))->Handle(), nullptr);
    Select(w.Tree()->topLevelItem(0)->child(0));
    Command(cmd::kAddTextArea);
    ASSERT_NE(g_curNode, nullptr);
    QWidget* areaPanel = w.Panel(PanelKind::Area)->Widget();
    auto* name = GetDlgItem<QLineEdit>(areaPanel, 1004);
    EXPECT_EQ(name->text(), g_curNode->Area()->Name.q());
    QTest::keyClicks(name, "X");
    EXPECT_EQ(w.Tree()->currentItem()->text(0), g_curNode->Area()->Name.q());
    EXPECT_TRUE(w.Tree()->currentItem()->text(0).endsWith("X"));

    // The new text area's item is listed and announced to the effect panel, which shows it.
    auto* list = GetDlgItem<QListWidget>(w.Panel(PanelKind::FileArea)->Widget(), 1069);
    EXPECT_EQ(list->count(), int(g_curNode->Area()->SingleLineItems()->size()));
    if (list->count() > 0) {
        EXPECT_FALSE(w.Panel(PanelKind::Effect)->Widget()->isHidden());
    }
}
