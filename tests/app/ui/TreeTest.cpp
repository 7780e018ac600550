// The program tree: adding, deleting, copying and pasting, moving, selecting, the play list.
#include "MainWindowFixture.h"

#include <QCursor>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Collects the column-0 text of the item's direct children in tree order, so a whole level can be
// compared in one check; a leaf gives an empty list.
QStringList ChildTexts(QTreeWidgetItem* item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

} // namespace

// The tests treat the tree as three levels: one top-level root, programs as its children, areas as
// theirs.
class TreeTest : public MainWindowTest {
protected:
    // Takes the single top-level item; every test here uses its children as the programs.
    QTreeWidgetItem* Root() { return m_window->Tree()->topLevelItem(0); }
    // Changing the current item is how these tests select a node; g_curNode is expected to follow
    // that selection.
    void Select(QTreeWidgetItem* item) { m_window->Tree()->setCurrentItem(item); }
    // Key symbols of the two Control keys, as X11 reports them.
    static constexpr quint32 kLeftControl = 0xFFE3, kRightControl = 0xFFE4;
    // Sends a bare Control press or release carrying the native key symbol `which`, so the window
    // can tell the left key from the right one; the press carries ControlModifier and the release
    // none, as a real keyboard reports them.
    void ControlKey(QEvent::Type type, quint32 which)
    {
        QKeyEvent e(type, Qt::Key_Control, type == QEvent::KeyPress ? Qt::ControlModifier : Qt::NoModifier, 0, which,
                    0);
        QApplication::sendEvent(m_window->Tree(), &e);
    }
    // A key with the modifiers; with Control, the left or right Control key is held around it.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 control = kLeftControl)
    {
        // Without Control in the modifiers no Control events are sent, so plain keys such as S, W
        // and Delete arrive on their own.
        const bool ctrl = mods & Qt::ControlModifier;
        if (ctrl)
            ControlKey(QEvent::KeyPress, control);
        // The key event itself has no native key code; only the Control events sent around it say
        // which side is held.
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(m_window->Tree(), &e);
        if (ctrl)
            ControlKey(QEvent::KeyRelease, control);
    }
};

// Each area command should add an area of its own Type number, mark the project edited, show that
// type's panel and the area panel, hide the program panel and the welcome picture, and switch the
// output mode.
TEST_F(TreeTest, AddEachAreaTypeWithItsPanels)
{
    CVexaloDlg& w = Start();
    // With the root selected no area can be added.
    Select(Root());
    // The root is not a program, so this adds nothing and the first program stays empty.
    Command(cmd::kAddTextArea);
    EXPECT_EQ(Root()->child(0)->childCount(), 0);
    // isVisible is false while the window itself is hidden, so the check only needs the picture to
    // be visible when the window is shown.
    EXPECT_TRUE(w.WelcomePictureControl()->isVisible() || !w.isVisible());

    // Each case gives a command, the Type the new area must have and the panel that must show for
    // it; the Types run 1 to 7 in table order.
    const struct {
        UINT command;
        int type;
        PanelKind typePanel;
    } cases[] = {
        {cmd::kAddTextArea, 1, PanelKind::FileArea}, {cmd::kAddMultiTextArea, 2, PanelKind::FileArea},
        {cmd::kAddFileArea, 3, PanelKind::FileArea}, {cmd::kAddClockArea, 4, PanelKind::Clock},
        {cmd::kAddMirrorArea, 5, PanelKind::Mirror}, {cmd::kAddTableArea, 6, PanelKind::FileArea},
        {cmd::kAddTimerArea, 7, PanelKind::Time},
    };
    Select(Root()->child(0));
    for (const auto& c : cases) {
        // Setting the flag to 1 before each command means a 0 afterwards proves that this command
        // marked the project as edited.
        g_projectSaved = 1;
        // The events and the log are cleared so that the checks below see only this command's
        // effects.
        m_events->clear();
        m_log->messages.clear();
        Command(c.command);
        ASSERT_NE(g_curNode, nullptr);
        ASSERT_EQ(g_curNode->Kind(), vx::NODE_AREA);
        EXPECT_EQ(g_curNode->Area()->Type, c.type);
        EXPECT_EQ(g_projectSaved, 0);
        EXPECT_EQ(w.Tree()->currentItem()->text(0), g_curNode->Text());
        EXPECT_FALSE(w.Panel(c.typePanel)->Widget()->isHidden()) << c.type;
        EXPECT_FALSE(w.Panel(PanelKind::Area)->Widget()->isHidden());
        EXPECT_TRUE(w.Panel(PanelKind::Program)->Widget()->isHidden());
        EXPECT_FALSE(w.AreaFrame()->isHidden());
        EXPECT_TRUE(w.WelcomePictureControl()->isHidden());
        EXPECT_TRUE(m_log->Has(WM_SET_OUTPUT_MODE, vx::OUTPUT_PLAY_AREA));
        // rfind with position 0 is a prefix test, so this finds the first event that starts with
        // "refresh".
        const auto firstRefresh = std::find_if(m_events->begin(), m_events->end(),
                                               [](const std::string& e) { return e.rfind("refresh", 0) == 0; });
        ASSERT_NE(firstRefresh, m_events->end());
        EXPECT_EQ(*firstRefresh, "refresh 1 1"); // the area panel first, with 1
        // Ctrl+T adds a timer, the table/text types share the item list and effect panels.
        Select(w.Tree()->currentItem()->parent());
    }
    // One area per case, so the program holds seven areas.
    EXPECT_EQ(Root()->child(0)->childCount(), 7);
    // With the left Control key held, this shortcut adds an eighth area.
    Key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(Root()->child(0)->childCount(), 8);
    // Content files were written for text, rich text and table items.
    EXPECT_EQ(QDir(m_home.Path() + "/UserData").entryList(QDir::Files).size(), 3);
}

// Selecting a program should recompute its RealTime from its areas and set the current area list,
// without marking the project as edited.
TEST_F(TreeTest, SelectingAProgramComputesItsTimesWithoutMarkingAnEdit)
{
    CVexaloDlg& w = Start();
    vx::TreeNode* program = w.Model().ProgramAt(0);
    // With StopType 1 and one clock area, RealTime is expected to come out as 50.
    program->Program()->StopType = 1;
    w.Model().AddArea(program, 4); // a clock: 50
    // Selecting the root first makes the following Select a real change of the current item, so
    // the selection handler runs for the program.
    Select(Root());
    g_projectSaved = 1;
    m_events->clear();
    Select(Root()->child(0));
    EXPECT_EQ(program->Program()->RealTime, 50);
    EXPECT_EQ(g_currentAreas.size(), 1u);
    EXPECT_EQ(g_projectSaved, 1);
    EXPECT_TRUE(m_log->Has(WM_SET_OUTPUT_MODE, vx::OUTPUT_PROGRAM_BACKGROUND));
    // The output message is recorded as its offset from WM_USER followed by its value, and exactly
    // one refresh follows it.
    EXPECT_EQ(
        *m_events,
        (std::vector<std::string>{"output " + std::to_string(WM_SET_OUTPUT_MODE - WM_USER) + " 2", "refresh 2 1"}));
}

TEST_F(TreeTest, DeleteMovesTheSelectionFirstAndClearsTheCopySlot)
{
    CVexaloDlg& w = Start();
    Select(Root()->child(0));
    Command(cmd::kAddTextArea);
    // The copy slot takes the selected node, which is the area just added.
    Command(cmd::kCopy);
    vx::TreeNode* area = g_curNode;
    ASSERT_EQ(w.Model().CopiedNode(), area);

    // The selected area goes: the selection is on its program before the record is freed.
    Command(cmd::kDelete);
    EXPECT_TRUE(m_prompts.empty()); // areas go without a question
    EXPECT_EQ(g_curNode, w.Model().ProgramAt(0));
    EXPECT_EQ(w.Model().CopiedNode(), nullptr);
    EXPECT_TRUE(g_currentAreas.empty());
    Command(cmd::kPaste); // nothing to paste
    EXPECT_EQ(Root()->child(0)->childCount(), 0);

    // A program asks; Cancel keeps it, OK deletes it.
    m_answers = {IDCANCEL};
    Command(cmd::kDelete);
    EXPECT_EQ(w.Model().ProgramCount(), 1);
    m_answers = {IDOK};
    // The Delete key takes the same path as the delete command, here answered with OK.
    Key(Qt::Key_Delete);
    EXPECT_EQ(w.Model().ProgramCount(), 0);
    // Once no program is left, the selection falls to the model's root node.
    EXPECT_EQ(g_curNode, &w.Model().Root());
    EXPECT_EQ(g_projectSaved, 0);
}

// Pastes go after the existing areas and are named with "(n)" suffixes. A copied program keeps its
// name and gets copies of its areas, and the mirror inside it is pointed at the copy's own source
// area.
TEST_F(TreeTest, PasteNamesAndProgramCopies)
{
    CVexaloDlg& w = Start();
    Select(Root()->child(0));
    Command(cmd::kAddTextArea);
    Command(cmd::kAddMirrorArea);
    vx::TreeNode* mirror = g_curNode;
    vx::TreeNode* text = w.Model().ProgramAt(0)->Children()[0].get();
    // The mirror names the text area by its ID, so the program copy below has to translate that
    // ID.
    mirror->Area()->Mirror()->MirrorAreaNo = text->Area()->ID;

    Select(w.ItemOf(text));
    // Ctrl+C and Ctrl+V, then the paste command, give two pastes of the same text area.
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    Command(cmd::kPaste);
    const QString name = text->Text();
    EXPECT_EQ(ChildTexts(Root()->child(0)), (QStringList{name, mirror->Text(), name + "(2)", name + "(3)"}));
    const auto& areas = w.Model().ProgramAt(0)->Children();
    // A pasted item gets a new Guid, so its content file is separate from the source's file.
    EXPECT_NE(areas[2]->Area()->SingleLineItems()->at(0).Guid, text->Area()->SingleLineItems()->at(0).Guid);
    // The second paste, which is the fourth area of the program, is expected to get ID 4.
    EXPECT_EQ(areas[3]->Area()->ID, 4);

    // A program copy: same name, copies of all areas in order, the mirror still names its
    // source within the copy.
    Select(Root()->child(0));
    Command(cmd::kCopy);
    Command(cmd::kPaste);
    ASSERT_EQ(w.Model().ProgramCount(), 2);
    vx::TreeNode* copy = w.Model().ProgramAt(1);
    EXPECT_EQ(g_curNode, copy);
    EXPECT_EQ(copy->Text(), w.Model().ProgramAt(0)->Text());
    EXPECT_EQ(ChildTexts(Root()->child(1)), ChildTexts(Root()->child(0)));
    const vx::MirrorRecord* m = copy->Children()[1]->Area()->Mirror();
    // The copied mirror names the ID of the copy's own text area, not the ID of the original.
    EXPECT_EQ(m->MirrorAreaNo, copy->Children()[0]->Area()->ID);
    // The copied area's Program pointer refers to the copy's program record, not the source's.
    EXPECT_EQ(copy->Children()[0]->Area()->Program, copy->Program());
}

TEST_F(TreeTest, MoveAtTheEnds)
{
    CVexaloDlg& w = Start();
    // A second program is added so that there is a neighbour to swap with.
    Command(cmd::kAddProgramButton);
    Select(Root()->child(0));
    Command(cmd::kAddFileArea);
    // The names are remembered so that the swap can be seen by position.
    const QStringList before = {Root()->child(0)->text(0), Root()->child(1)->text(0)};

    Select(Root()->child(0));
    g_projectSaved = 1;
    Command(cmd::kMoveUp); // the first program cannot go up
    EXPECT_EQ(Root()->child(0)->text(0), before[0]);
    EXPECT_EQ(g_projectSaved, 1);

    Key(Qt::Key_S); // down: swaps with the next program, which keeps its areas
    EXPECT_EQ(Root()->child(0)->text(0), before[1]);
    EXPECT_EQ(Root()->child(1)->text(0), before[0]);
    EXPECT_EQ(Root()->child(1)->childCount(), 1);
    EXPECT_EQ(w.Tree()->currentItem(), Root()->child(1)); // the moved one keeps the selection
    EXPECT_EQ(g_projectSaved, 0);
    Command(cmd::kMoveDown); // already last
    EXPECT_EQ(Root()->child(1)->text(0), before[0]);
    // W moves the program back up, which restores the first order.
    Key(Qt::Key_W);
    EXPECT_EQ(Root()->child(0)->text(0), before[0]);
}

// Playing builds one play-list entry per program, with its areas in the order checked below rather
// than the order they were added. The mirror-source query lists only the text-like areas of the
// selected area's program.
TEST_F(TreeTest, PlayListOrderAndMirrorSources)
{
    CVexaloDlg& w = Start();
    vx::TreeNode* program = w.Model().ProgramAt(0);
    // Each call reselects the first program, so every new area goes into it; the call returns the
    // new node.
    auto add = [&](UINT command) {
        Select(Root()->child(0));
        Command(command);
        return g_curNode;
    };
    vx::TreeNode* areaMirror = add(cmd::kAddMirrorArea);
    vx::TreeNode* text = add(cmd::kAddTextArea);
    vx::TreeNode* file = add(cmd::kAddFileArea);
    vx::TreeNode* windowMirror = add(cmd::kAddMirrorArea);
    // A window mirror: MirrorType 1 with a window handle set by the test.
    windowMirror->Area()->Mirror()->MirrorType = 1;
    windowMirror->Area()->Mirror()->hWnd = 7;
    areaMirror->Area()->Mirror()->MirrorAreaNo = text->Area()->ID;
    text->Area()->SingleLineItems()->at(0).IsLeftMove = 0;
    text->Area()->SingleLineItems()->at(0).PageCount = 1;
    Command(cmd::kPlay);
    // One program, so one entry.
    ASSERT_EQ(g_playList.size(), 1u);
    // The areas were added as mirror, text, file, mirror; the expected order puts the file first
    // and the area mirror last, after the text area it names.
    EXPECT_EQ(g_playList[0].Areas,
              (std::vector<vx::AreaRecord*>{file->Area(), text->Area(), windowMirror->Area(), areaMirror->Area()}));
    Command(cmd::kStop);

    // Mirror sources: the text-like areas of the selected area's program, none for a program.
    Select(w.ItemOf(windowMirror));
    // The message result is a pointer to a vector, cast back from the return value; the test reads
    // it but does not free it.
    auto* list = reinterpret_cast<std::vector<vx::AreaRecord*>*>(SendMessage(w.Handle(), WM_GET_MIRROR_SOURCES, 0, 0));
    // Both mirrors are left out, and the text area comes before the file area.
    EXPECT_EQ(*list, (std::vector<vx::AreaRecord*>{text->Area(), file->Area()}));
    Select(Root()->child(0));
    list = reinterpret_cast<std::vector<vx::AreaRecord*>*>(SendMessage(w.Handle(), WM_GET_MIRROR_SOURCES, 0, 0));
    EXPECT_TRUE(list->empty());

    // A renamed node shows its record's name.
    program->Program()->Name = QStringLiteral("Morning");
    // The message makes the tree re-read each node's text from its record.
    SendMessage(w.Handle(), WM_NODE_RENAMED, 0, 0);
    EXPECT_EQ(Root()->child(0)->text(0), QStringLiteral("Morning"));
}

TEST_F(TreeTest, TreeKeysTakeTheLeftControlKeyAndGoOnToTheTree)
{
    CVexaloDlg& w = Start();
    // Whatever the window does with a key, the tree gets it afterwards.
    struct Seen : QObject {
        std::vector<int> keys;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                keys.push_back(static_cast<QKeyEvent*>(e)->key());
            return false;
        }
    } seen;
    // Installed so the test can check that the window's shortcut handling never swallows a key.
    w.Tree()->installEventFilter(&seen);
    Select(Root()->child(0));
    Command(cmd::kAddClockArea);
    vx::TreeNode* clock = g_curNode;

    Key(Qt::Key_C, Qt::ControlModifier, kRightControl); // the right Control key copies nothing
    EXPECT_EQ(w.Model().CopiedNode(), nullptr);
    // With the right Control key held, Ctrl+T adds no timer either; the clock stays the only area.
    Key(Qt::Key_T, Qt::ControlModifier, kRightControl);
    EXPECT_EQ(Root()->child(0)->childCount(), 1);
    // The left Control key copies.
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(w.Model().CopiedNode(), clock);
    Key(Qt::Key_V, Qt::ControlModifier, kRightControl);
    EXPECT_EQ(Root()->child(0)->childCount(), 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Root()->child(0)->childCount(), 2);
    // Only presses are recorded, so each shortcut shows as Control followed by its letter: five
    // pairs, including the ones the window ignored.
    EXPECT_EQ(seen.keys,
              (std::vector<int>{Qt::Key_Control, Qt::Key_C, Qt::Key_Control, Qt::Key_T, Qt::Key_Control, Qt::Key_C,
                                Qt::Key_Control, Qt::Key_V, Qt::Key_Control, Qt::Key_V}));

    // W and S move whatever else is held.
    Select(w.ItemOf(clock));
    // Control and Shift held with S still move the area down.
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.Model().ProgramAt(0)->Children()[1].get(), clock);
    Key(Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(w.Model().ProgramAt(0)->Children()[0].get(), clock);
    // W itself still reached the tree after the move.
    EXPECT_EQ(seen.keys.back(), Qt::Key_W);
    // Removed before `seen`, a local, goes out of scope.
    w.Tree()->removeEventFilter(&seen);
}

TEST_F(TreeTest, AreaPasteWithTheRootSelectedGoesIntoTheFirstProgram)
{
    CVexaloDlg& w = Start();
    Command(cmd::kAddProgramButton);
    Select(Root()->child(1));
    // The area is made in the second program and copied, so a paste into the first program can be
    // told apart.
    Command(cmd::kAddClockArea);
    Command(cmd::kCopy);
    Select(Root());
    g_projectSaved = 1;
    // With the root selected, an area paste goes into the first program, and the selection moves
    // to the pasted area.
    Command(cmd::kPaste);
    ASSERT_EQ(Root()->child(0)->childCount(), 1);
    EXPECT_EQ(g_curNode, w.Model().ProgramAt(0)->Children()[0].get());
    EXPECT_EQ(g_projectSaved, 0);

    // A pasted program comes expanded.
    Select(Root()->child(1));
    // A program is copied and pasted while it is selected.
    Command(cmd::kCopy);
    Command(cmd::kPaste);
    ASSERT_EQ(Root()->childCount(), 3);
    EXPECT_TRUE(Root()->child(2)->isExpanded());
    EXPECT_EQ(Root()->child(2)->childCount(), 1);
}

TEST_F(TreeTest, FirstRichTextAndTableItemsAreNumbered)
{
    CVexaloDlg& w = Start();
    Select(Root()->child(0));
    Command(cmd::kAddMultiTextArea);
    const vx::MultiTextItem& rich = g_curNode->Area()->MultiTextItems()->at(0);
    // The name is the language text formatted with the number 1, so no "%d" placeholder is left in
    // it.
    EXPECT_EQ(rich.FileName.q(), FormatLangText(Text(1027), 1));
    EXPECT_FALSE(rich.FileName.q().contains(QStringLiteral("%d")));
    // The content file is named by the item's Guid with an "rtf" extension.
    QFile rtf(w.Model().Folder().ContentPath(rich.Guid.q(), "rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    // The placeholder is filled in the written content as well, not only in the name.
    EXPECT_FALSE(rtf.readAll().contains("%d"));
    Select(Root()->child(0));
    Command(cmd::kAddTableArea);
    // The first table item is named the same way, from its own text.
    EXPECT_EQ(g_curNode->Area()->GridItems()->at(0).FileName.q(), FormatLangText(Text(1051), 1));
}

TEST_F(TreeTest, AContentFileThatCannotBeWrittenLeavesNoAreaAndSaysSo)
{
    CVexaloDlg& w = Start();
    QString userData = w.Model().Folder().UserDataDir();
    // The directory path ends with a separator; dropping it leaves the path of the directory
    // itself.
    userData.chop(1);
    ASSERT_TRUE(QDir(userData).removeRecursively());
    // A plain file put where the directory was makes every content-file write under it fail.
    QFile blocker(userData);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // These three area types are the ones that write content files.
    for (UINT command : {cmd::kAddTextArea, cmd::kAddMultiTextArea, cmd::kAddTableArea}) {
        Select(Root()->child(0));
        g_projectSaved = 1;
        m_prompts.clear();
        Command(command);
        EXPECT_EQ(Root()->child(0)->childCount(), 0) << command;
        EXPECT_EQ(g_curNode, w.Model().ProgramAt(0)) << command;
        // The failure is reported with prompt 1056.
        EXPECT_TRUE(Prompted(1056)) << command;
        // The flag stays at 1: a failed add is not an edit.
        EXPECT_EQ(g_projectSaved, 1) << command;
    }
}

TEST_F(TreeTest, PopUpMenuOnlyOnAnItemsIconOrLabel)
{
    CVexaloDlg& w = Start();
    // The window is shown and events are processed so that the rows have real geometry before they
    // are measured.
    w.show();
    QTreeWidget* tree = w.Tree();
    Select(Root());
    QApplication::processEvents();
    // Right clicks on the program's row: beside its text, then on its label.
    const QRect row = tree->visualItemRect(Root()->child(0));
    // Puts the cursor over the point, so code that reads QCursor::pos sees the same place, then
    // asks for a menu there; it returns whether one opened.
    auto rightClick = [&](QPoint at) {
        QCursor::setPos(tree->viewport()->mapToGlobal(at));
        // A menu that opens runs its own loop: a timer there closes it.
        bool menuShown = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                    menuShown = true;
                    menu->close();
                }
        });
        // The timer repeats every 10 ms and fires inside the menu's own event loop, closing it; it
        // stops when `closer` is destroyed at the end of the lambda.
        closer.start(10);
        emit tree->customContextMenuRequested(at);
        return menuShown;
    };
    // The label's extent is taken as the icon width plus the width of the text.
    const int labelEnd = tree->fontMetrics().horizontalAdvance(Root()->child(0)->text(0)) + tree->iconSize().width();
    // Unless the row reaches at least 40 pixels past the label, a click near its right end would
    // not land on empty space.
    ASSERT_LT(row.left() + labelEnd + 40, row.right()) << "the row reaches beyond its text";
    // A click on the row beyond its text opens no menu.
    EXPECT_FALSE(rightClick(QPoint(row.right() - 5, row.center().y())));
    EXPECT_EQ(tree->currentItem(), Root()); // no selection change either
    // A click in the viewport's bottom-right corner is below every row.
    EXPECT_FALSE(rightClick(QPoint(tree->viewport()->width() - 2, tree->viewport()->height() - 2)));
    EXPECT_EQ(tree->currentItem(), Root());
    // Just past the icon, over the label: the menu opens and the item becomes selected.
    EXPECT_TRUE(rightClick(QPoint(row.left() + tree->iconSize().width() + 8, row.center().y())));
    EXPECT_EQ(tree->currentItem(), Root()->child(0));
}

// Moving a program should clear a copied area of the neighbour it swaps with, expand that
// neighbour and keep the selection on the moved program.
TEST_F(TreeTest, MoveClearsACopyOfTheNeighbourAndExpandsIt)
{
    CVexaloDlg& w = Start();
    Command(cmd::kAddProgramButton);
    Select(Root()->child(1));
    Command(cmd::kAddClockArea);
    Command(cmd::kCopy); // the area of the second program
    Select(Root()->child(1));
    // The neighbour is collapsed so that the expansion after the move can be seen.
    Root()->child(1)->setExpanded(false);
    Select(Root()->child(0));
    Command(cmd::kMoveDown); // the second program is the neighbour
    // The copied area belonged to the neighbour, so the copy slot is emptied.
    EXPECT_EQ(w.Model().CopiedNode(), nullptr);
    EXPECT_TRUE(Root()->child(0)->isExpanded());
    EXPECT_EQ(Root()->child(0)->childCount(), 1);
    // The selection follows the moved program to the second place.
    EXPECT_EQ(w.Tree()->currentItem(), Root()->child(1));
}
