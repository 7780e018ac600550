// The program tree of the main window: a view of the program model (vx::ProgramTree) and its
// selection with the editor panels. The editing and project-file commands are TreeCommands';
// the window hands them its selection and shows what they changed.
#include "app/ui/CVexaloDlg.h"

#include "app/MainIds.h"
#include "app/ui/Artwork.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/KeyState.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"
#include "program/ModelWalks.h"
#include "program/PanelMessages.h"

#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <algorithm>
#include <set>

using vx::TreeNode;

namespace {

const QString kDialogSection = QStringLiteral("DIALOG_VEXALO");

// The add-area commands in menu order with their area types.
const UINT kAddAreaCommands[6] = {cmd::kAddTextArea,  cmd::kAddMultiTextArea, cmd::kAddFileArea,
                                  cmd::kAddClockArea, cmd::kAddMirrorArea,    cmd::kAddTableArea};

// Whether `pos` (viewport coordinates) lies on the item's icon or on its label, the parts of a
// row the tree's hit test reports as the item (the tree shows no state icons); the rest of the
// row beside the text is no hit.
bool OnIconOrLabel(const QTreeWidget* tree, QTreeWidgetItem* item, const QPoint& pos)
{
    // The option is built the way an item is painted, so the style's sub-element rectangles match
    // what is drawn on screen.
    QStyleOptionViewItem opt;
    opt.initFrom(tree);
    opt.rect = tree->visualItemRect(item);
    opt.font = tree->font();
    opt.fontMetrics = tree->fontMetrics();
    opt.text = item->text(0);
    opt.icon = item->icon(0);
    opt.decorationSize = tree->iconSize();
    opt.decorationPosition = QStyleOptionViewItem::Left;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.features = QStyleOptionViewItem::HasDisplay;
    // The icon's rectangle counts as a hit only when the item has an icon.
    if (!opt.icon.isNull())
        opt.features |= QStyleOptionViewItem::HasDecoration;
    const QStyle* style = tree->style();
    const QRect icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, tree);
    QRect label = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, tree);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    // The text rectangle spans the rest of the column, so it is cut to the text's advance plus a
    // margin on each side. For example, 40 px of text with a margin of 3 gives at most 46 px.
    label.setWidth(std::min(label.width(), opt.fontMetrics.horizontalAdvance(opt.text) + 2 * margin));
    return (!opt.icon.isNull() && icon.contains(pos)) || label.contains(pos);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The view

TreeNode* CVexaloDlg::NodeOf(const QTreeWidgetItem* item) const
{
    // Each item keeps its node's address as an integer in Qt::UserRole, set by makeItem in
    // RefreshTreeView. A null item gives a null node.
    return item ? reinterpret_cast<TreeNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* CVexaloDlg::ItemOf(const TreeNode* node) const
{
    if (!node)
        return nullptr;
    // This searches every item in depth-first order and returns the first match, so its cost grows
    // with the size of the tree.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (NodeOf(*it) == node)
            return *it;
    return nullptr;
}

TreeNode* CVexaloDlg::SelectedNode() const
{
    return NodeOf(m_tree->currentItem());
}

void CVexaloDlg::CreateRootItem()
{
    // A new model is made here. TreeCommands reaches the window only through the hooks below:
    // selection, tree refresh, expansion, prompts and the stop command.
    m_model = std::make_unique<vx::ProgramTree>();
    TreeCommands::ConfigureModel(*m_model);
    TreeCommandHooks hooks;
    hooks.selected = [this] { return SelectedNode(); };
    hooks.select = [this](TreeNode* node) { SelectNode(node); };
    hooks.showTree = [this](TreeNode* select, bool focus) {
        RefreshTreeView(select);
        if (focus)
            m_tree->setFocus();
    };
    hooks.expand = [this](TreeNode* node) {
        if (QTreeWidgetItem* item = ItemOf(node))
            item->setExpanded(true);
    };
    hooks.messageBox = [this](const QString& text, const QString& caption, int flags) {
        return m_parts.prompts.messageBox(this, text, caption, flags);
    };
    hooks.openFile = [this](const QString& filter, const QString& folder) {
        return m_parts.prompts.openFile(this, filter, folder);
    };
    hooks.saveFile = [this](const QString& filter, const QString& proposedPath) {
        return m_parts.prompts.saveFile(this, filter, proposedPath);
    };
    // The stop command goes synchronously through the window's WM_COMMAND handling.
    hooks.stop = [this] { SendMessage(m_hwnd, WM_COMMAND, cmd::kStop, 0); };
    m_treeCommands = std::make_unique<TreeCommands>(*m_model, std::move(hooks));
    // The screen size is applied to the model after TreeCommands has configured it.
    const QSize size = ReadRootScreenSize();
    m_model->Screen().Width = size.width();
    m_model->Screen().Height = size.height();
    m_model->Screen().ScreenFlag = 1;
    // m_selecting filters out the signals that a rebuild emits. RefreshTreeView calls
    // OnTreeSelChanged itself at most once, at its end.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_selecting)
            OnTreeSelChanged();
    });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OnTreeRightClick(pos); });
    RefreshTreeView(nullptr);
}

// Rebuilds the items from the model, keeping what was expanded, and selects `select` (the
// root when null). The selection handler runs only when the selected node changes.
void CVexaloDlg::RefreshTreeView(TreeNode* select)
{
    // Expanded nodes are recorded before clear() destroys the items. Only program items get their
    // state back in the rebuild.
    std::set<const TreeNode*> expanded;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert(NodeOf(*it));
    const TreeNode* before = SelectedNode();
    // Both clear() and setCurrentItem emit currentItemChanged, and this flag keeps those signals
    // from reaching the selection handler.
    m_selecting = true;
    m_tree->clear();
    auto makeItem = [this](const TreeNode& node) {
        auto* item = new QTreeWidgetItem(QStringList(node.Text()));
        item->setIcon(0, QIcon(TreeImage(node.Image())));
        item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(&node)));
        return item;
    };
    // The view has three levels: the root, its programs and their areas. Children of an area are
    // not shown.
    QTreeWidgetItem* root = makeItem(m_model->Root());
    m_tree->addTopLevelItem(root);
    for (const auto& program : m_model->Root().Children()) {
        QTreeWidgetItem* p = makeItem(*program);
        root->addChild(p);
        for (const auto& area : program->Children())
            p->addChild(makeItem(*area));
        if (expanded.count(program.get()))
            p->setExpanded(true);
    }
    // The root is expanded after every rebuild.
    root->setExpanded(true);
    if (!select)
        select = &m_model->Root();
    // Ancestors of the target are expanded so that it is visible. For example, selecting an area
    // expands its program.
    for (const TreeNode* n = select->Parent(); n; n = n->Parent())
        if (QTreeWidgetItem* i = ItemOf(n))
            i->setExpanded(true);
    m_tree->setCurrentItem(ItemOf(select));
    m_selecting = false;
    // The handler also runs when the same node stays selected but g_curNode no longer points to
    // it, for example after DestroyTree set g_curNode to null.
    if (select != before || g_curNode != select)
        OnTreeSelChanged();
}

void CVexaloDlg::SelectNode(TreeNode* node)
{
    // A node without an item is ignored. Otherwise the change of current item runs
    // OnTreeSelChanged, unless m_selecting is set.
    if (QTreeWidgetItem* item = ItemOf(node))
        m_tree->setCurrentItem(item);
}

void CVexaloDlg::SelectRoot()
{
    SelectNode(&m_model->Root());
}

void CVexaloDlg::SetOutputWindowOfRoot()
{
    // The global and the model both get the preview handle, or null when there is no preview
    // window. OnTreeSelChanged sends its output-mode messages to the model's copy.
    g_previewWnd = m_previewDlg ? m_previewDlg->Handle() : nullptr;
    m_model->Screen().OutputWnd = reinterpret_cast<void*>(g_previewWnd);
}

// ---------------------------------------------------------------------------------------------
// Selection

void CVexaloDlg::OnTreeSelChanged()
{
    TreeNode* node = SelectedNode();
    if (!node)
        return;
    const int saved = g_projectSaved;
    g_curNode = node;
    const HWND output = reinterpret_cast<HWND>(m_model->Screen().OutputWnd);
    // g_currentAreas is rebuilt on each selection. It stays empty for the screen, gets every area
    // for a program, and gets the one area for an area.
    g_currentAreas.clear();
    switch (node->Kind()) {
    case vx::NODE_SCREEN:
        SendMessage(output, WM_SET_OUTPUT_MODE, vx::OUTPUT_IDLE, 0);
        break;
    case vx::NODE_PROGRAM: {
        vx::PlayEntry entry;
        entry.Program = node->Program();
        for (const auto& area : node->Children()) {
            g_currentAreas.push_back(area->Area());
            entry.Areas.push_back(area->Area());
        }
        // The play times of the selected program are shown whatever its stop type.
        const int stopType = entry.Program->StopType;
        entry.Program->StopType = 0;
        // The play list has this program alone, and the frame rate comes from the screen
        // parameters.
        vx::ComputePlayTimes(vx::PlayList{entry}, g_screenParams.u8(vx::sp::kFps));
        entry.Program->StopType = stopType;
        SendMessage(output, WM_SET_OUTPUT_MODE, vx::OUTPUT_PROGRAM_BACKGROUND, 0);
        break;
    }
    case vx::NODE_AREA:
        g_currentAreas.push_back(node->Area());
        // For an unknown area type the output mode is left as it was.
        if (vx::IsKnownAreaType(node->Area()->Type))
            SendMessage(output, WM_SET_OUTPUT_MODE, vx::OUTPUT_PLAY_AREA, vx::kNoItemChosen);
        break;
    }
    ShowPanelsForNode(node);
    WaitWithMessages(10);
    g_projectSaved = saved; // refreshing the panels is no edit
}

void CVexaloDlg::ShowPanelsForNode(const TreeNode* node)
{
    // The refresh list keeps the order of the want calls. For an area of type 1, the panels
    // refresh in this order: Area with 1, Effect with -1, FileArea with 0.
    bool show[kPanelCount] = {};
    std::vector<std::pair<PanelKind, WPARAM>> refresh;
    auto want = [&](PanelKind k, bool doRefresh, WPARAM w) {
        show[int(k)] = true;
        if (doRefresh)
            refresh.emplace_back(k, w);
    };
    if (node->Kind() == vx::NODE_PROGRAM) {
        want(PanelKind::Program, true, 1);
    } else if (node->Kind() == vx::NODE_AREA) {
        const int type = node->Area()->Type;
        const bool known = vx::IsKnownAreaType(type);
        // The Area panel is always shown for an area, but it is refreshed only for a known type.
        want(PanelKind::Area, known, 1);
        // Types 1, 2, 3 and 6 share the Effect and FileArea panels, while types 4, 5 and 7 each
        // add one panel. Any other type shows the Area panel alone.
        switch (type) {
        case 1:
        case 2:
        case 3:
        case 6:
            want(PanelKind::Effect, true, WPARAM(-1));
            want(PanelKind::FileArea, true, 0);
            break;
        case 4:
            want(PanelKind::Clock, true, 0);
            break;
        case 5:
            want(PanelKind::Mirror, true, 0);
            break;
        case 7:
            want(PanelKind::Time, true, 0);
            break;
        default:
            break;
        }
    }
    // The welcome widget shows only for the screen node, and the area frame only for area nodes.
    m_welcome->setVisible(node->Kind() == vx::NODE_SCREEN);
    m_areaFrame->setVisible(node->Kind() == vx::NODE_AREA);
    // Visibility is settled before any refresh is sent.
    for (int i = 0; i < kPanelCount; ++i)
        if (m_panels[i])
            m_panels[i]->Widget()->setVisible(show[i]);
    for (const auto& [kind, w] : refresh)
        if (m_panels[int(kind)])
            SendMessage(m_panels[int(kind)]->Handle(), WM_REFRESH_PANEL, w, 0);
    // The refreshed panels may show rows they did not show before.
    PlacePanels();
}

void CVexaloDlg::OnTreeRightClick(const QPoint& pos)
{
    QTreeWidgetItem* item = m_tree->itemAt(pos);
    // A right-click on the blank part of a row does nothing, following the same hit rule as
    // OnIconOrLabel.
    if (!item || !OnIconOrLabel(m_tree, item, pos))
        return;
    // The item is made current before the menu opens, so its commands act on this node. This also
    // runs OnTreeSelChanged.
    m_tree->setCurrentItem(item);
    TreeNode* node = NodeOf(item);
    // No menu opens when the cursor is outside the window's rectangle.
    if (!node || !rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    QMenu menu(this);
    // Each action sends its command as WM_COMMAND to the window, so a menu pick takes the same
    // route as any other command.
    auto add = [&](QMenu* m, UINT command, const QString& section, int key, const QPixmap& icon = QPixmap()) {
        QAction* a = m->addAction(LoadLangText(g_langText, section, key));
        if (!icon.isNull())
            a->setIcon(QIcon(icon));
        connect(a, &QAction::triggered, this, [this, command] { SendMessage(m_hwnd, WM_COMMAND, command, 0); });
    };
    const QString nodeMenu = QStringLiteral("IDR_MENU_PROGRAMNODE");
    // The screen node offers only the add-program entry.
    if (node->Kind() == vx::NODE_SCREEN) {
        add(&menu, cmd::kAddProgram, QStringLiteral("IDR_MENU_ADDPROGRAM"), 1101, DrawArt(Art::AddProgram, 16));
    } else {
        if (node->Kind() == vx::NODE_PROGRAM) {
            QMenu* sub = menu.addMenu(LoadLangText(g_langText, nodeMenu, 1001));
            // Program nodes get a submenu of the six add-area commands, with text keys 1101 to
            // 1106.
            for (int i = 0; i < 6; ++i)
                add(sub, kAddAreaCommands[i], nodeMenu, 1101 + i, TreeImage(i + 2, 16));
        }
        // Program and area nodes both get commands kCopy to kCopy+4, with text keys 1002 to 1006.
        for (int i = 0; i < 5; ++i)
            add(&menu, cmd::kCopy + i, nodeMenu, 1002 + i);
    }
    menu.exec(m_tree->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------------------------------------
// Editing

bool CVexaloDlg::OnTreeCommand(UINT command)
{
    // A nonzero area type marks an add-area command, and it is checked before the switch.
    if (const int type = AreaTypeOfCommand(command)) {
        AddArea(type);
        return true;
    }
    switch (command) {
    case cmd::kAddProgramButton:
        AddProgram();
        // Only the button variant clears g_projectSaved. The menu variant leaves it as it is.
        g_projectSaved = 0;
        return true;
    case cmd::kAddProgram:
        AddProgram();
        return true;
    case cmd::kAddAreaMenu:
        ShowAddAreaMenu();
        return true;
    case cmd::kCopy:
        CopyTreeNode();
        return true;
    case cmd::kPaste:
        PasteTreeNode();
        return true;
    case cmd::kDelete:
        // Deleting from a command asks the user to confirm first.
        DeleteTreeNode(SelectedNode(), true);
        return true;
    case cmd::kMoveUp:
        MoveTreeNode(true);
        return true;
    case cmd::kMoveDown:
        MoveTreeNode(false);
        return true;
    default:
        return false;
    }
}

void CVexaloDlg::OnTreeKey(QKeyEvent* key)
{
    // C, V and T with the left Control key held; W and S whatever else is held.
    const bool leftControl = IsLeftControlDown();
    switch (key->key()) {
    case Qt::Key_Delete:
        // Delete, W and S act with no modifier check at all.
        DeleteTreeNode(SelectedNode(), true);
        break;
    case Qt::Key_C:
        if (leftControl)
            CopyTreeNode();
        break;
    case Qt::Key_V:
        if (leftControl)
            PasteTreeNode();
        break;
    case Qt::Key_T:
        if (leftControl)
            AddArea(7);
        break;
    case Qt::Key_W:
        MoveTreeNode(true);
        break;
    case Qt::Key_S:
        MoveTreeNode(false);
        break;
    default:
        break;
    }
}

void CVexaloDlg::AddProgram()
{
    m_treeCommands->AddProgram();
}

void CVexaloDlg::ShowAddAreaMenu()
{
    TreeNode* selected = SelectedNode();
    // The menu is offered only when a program or an area is selected.
    if (!selected || selected->Kind() == vx::NODE_SCREEN)
        return;
    QMenu menu(this);
    const QString section = QStringLiteral("IDR_MENU_ADDAREA");
    for (int i = 0; i < 6; ++i) {
        QAction* a = menu.addAction(QIcon(TreeImage(i + 2, 16)), LoadLangText(g_langText, section, 1101 + i));
        const UINT command = kAddAreaCommands[i];
        connect(a, &QAction::triggered, this, [this, command] { SendMessage(m_hwnd, WM_COMMAND, command, 0); });
    }
    // The menu opens at the cursor, not at the selected item. Its picks go through WM_COMMAND like
    // the tree's context menu.
    menu.exec(QCursor::pos());
}

void CVexaloDlg::AddArea(int type)
{
    m_treeCommands->AddArea(type);
}

void CVexaloDlg::CopyTreeNode()
{
    m_treeCommands->CopyTreeNode();
}

void CVexaloDlg::PasteTreeNode()
{
    m_treeCommands->PasteTreeNode();
}

void CVexaloDlg::DeleteTreeNode(TreeNode* node, bool ask)
{
    m_treeCommands->DeleteTreeNode(node, ask);
}

void CVexaloDlg::MoveTreeNode(bool up)
{
    m_treeCommands->MoveTreeNode(up);
}

void CVexaloDlg::ClearProgramTree()
{
    m_treeCommands->ClearProgramTree();
}

void CVexaloDlg::DestroyTree()
{
    // ClearProgramTree is called only when a model exists, and g_curNode is cleared either way.
    if (m_model)
        ClearProgramTree();
    g_curNode = nullptr;
}

void CVexaloDlg::RenameSelectedNode()
{
    // The current item's label is copied from g_curNode. The screen node's label is left as it is.
    if (QTreeWidgetItem* item = m_tree->currentItem())
        if (g_curNode && g_curNode->Kind() != vx::NODE_SCREEN)
            item->setText(0, g_curNode->Text());
}

void CVexaloDlg::SetRootScreenSize(int width, int height)
{
    // Only the model changes here. The view is not rebuilt.
    m_model->Screen().Width = width;
    m_model->Screen().Height = height;
}

// ---------------------------------------------------------------------------------------------
// Play list

bool CVexaloDlg::BuildPlayList()
{
    return PlayControl::BuildPlayList(*m_model);
}

bool CVexaloDlg::CheckUnsendableAreas()
{
    // Returns true when vx::CheckUnsendableAreas reports a nonzero result. Each message key it
    // raises is shown through MessageKey.
    return vx::CheckUnsendableAreas(g_playList, [this](int key) { MessageKey(key); }) != 0;
}

// ---------------------------------------------------------------------------------------------
// Project files

void CVexaloDlg::LoadStartProject()
{
    m_treeCommands->LoadStartProject();
}

bool CVexaloDlg::OnSave()
{
    // Saving returns false when m_treeCommands has not been made yet. The other project commands
    // call through it without this check, so CreateRootItem must run first.
    return m_treeCommands && m_treeCommands->Save();
}

void CVexaloDlg::OnNew()
{
    m_treeCommands->New();
}

void CVexaloDlg::OnOpen()
{
    m_treeCommands->Open();
}

void CVexaloDlg::OnSaveAs()
{
    m_treeCommands->SaveAs();
}
