// The tree's editing and project-file commands without the main window: a recording view
// stands for the window's tree and scripted answers for the user.
#include "app/TreeCommands.h"

#include "app/StartupSteps.h"

#include "platform/ini/ConfigFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/WinTypes.h"
#include "program/EditGlobals.h"
#include "program/ProgramTree.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using vx::TreeNode;

namespace {

// A real ProgramTree and TreeCommands bound to hooks that record rather than show anything;
// m_selected plays the tree's current selection, m_answers queues message-box answers, and the
// other members log what was shown, expanded, asked and stopped.
class TreeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureCoreApplication();
        // g_projectSaved, g_playList and the other process globals are shared with the commands,
        // so they are reset before and after each test.
        ResetProcessState();
        ASSERT_TRUE(m_home.IsValid());
        ASSERT_TRUE(CreateWorkingFolders()); // the project folder among them
        // Prompts are checked by their English text, so the language file is loaded from the
        // source tree.
        g_langText = CLangText();
        g_langText.path = QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language/english.ini");
        // Each test starts as saved (1); commands that really change the tree are expected to set
        // it to 0.
        g_projectSaved = 1;
        // An '@project' path; GetProjectPath resolves it into the home's project folder, where
        // Save writes.
        SetProjectSavePath(QStringLiteral("@project\\start.qnprj"));
        m_tree = std::make_unique<vx::ProgramTree>();
        // Areas write their content under the tree's folders, so these must exist before any
        // AddArea.
        ASSERT_TRUE(m_tree->Folder().EnsureFolders());
        TreeCommands::ConfigureModel(*m_tree);
        // Selection starts at the root, where AddArea finds no program.
        m_selected = &m_tree->Root();
        m_commands = std::make_unique<TreeCommands>(*m_tree, Hooks());
    }
    void TearDown() override
    {
        // The commands are destroyed before the globals they used are reset.
        m_commands.reset();
        ResetProcessState();
        g_langText = CLangText();
    }

    TreeCommandHooks Hooks()
    {
        TreeCommandHooks hooks;
        hooks.selected = [this] { return m_selected; };
        hooks.select = [this](TreeNode* node) { m_selected = node; };
        // A null selection falls back to the root, and each call logs whether focus was asked, so
        // tests can count the calls.
        hooks.showTree = [this](TreeNode* select, bool focus) {
            m_selected = select ? select : &m_tree->Root();
            m_shown.push_back(focus ? "focus" : "show");
        };
        hooks.expand = [this](TreeNode* node) { m_expanded.push_back(node); };
        // Each prompt's text is logged; answers are taken in order, and IDOK is returned once the
        // queue is empty, so tests that expect no question need not script one.
        hooks.messageBox = [this](const QString& text, const QString&, int) {
            m_asked.push_back(text);
            if (m_answers.empty())
                return int(IDOK);
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        };
        // The open and save dialogs return whatever path the test set, an empty one meaning
        // cancelled; the folder or proposed name the command passed is kept for checking.
        hooks.openFile = [this](const QString&, const QString& folder) {
            m_openFolder = folder;
            return m_openPath;
        };
        hooks.saveFile = [this](const QString&, const QString& proposed) {
            m_proposed = proposed;
            return m_savePath;
        };
        // Counts stop requests; New and Open are each expected to issue one.
        hooks.stop = [this] { ++m_stops; };
        return hooks;
    }

    static QString Text(int key) { return LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), key); }
    // A prompt may carry more text after the message itself, so a prefix match is enough.
    bool Asked(int key) const
    {
        for (const QString& text : m_asked)
            if (text.startsWith(Text(key)))
                return true;
        return false;
    }
    // A program with one single-line text area, selected.
    TreeNode* AddProgramWithText()
    {
        // AddProgram selects the new program and AddArea the new area, so the program is captured
        // first and reselected afterwards.
        m_commands->AddProgram();
        TreeNode* program = m_selected;
        m_commands->AddArea(vx::AREA_SINGLE_LINE_TEXT);
        m_selected = program;
        return program;
    }
    // Counts areas across all programs, since a program's children are its areas.
    int AreaCount() const
    {
        int n = 0;
        for (const auto& program : m_tree->Root().Children())
            n += int(program->Children().size());
        return n;
    }

    TestProgramHome m_home;
    std::unique_ptr<vx::ProgramTree> m_tree;
    std::unique_ptr<TreeCommands> m_commands;
    TreeNode* m_selected = nullptr;
    std::vector<std::string> m_shown;
    std::vector<TreeNode*> m_expanded;
    std::vector<QString> m_asked;
    std::deque<int> m_answers;
    QString m_openPath;
    QString m_savePath;
    QString m_proposed;
    QString m_openFolder;
    int m_stops = 0;
};

// AddProgram leaves the saved mark to its caller while AddArea clears it; a failed add changes
// neither the tree nor the mark.
TEST_F(TreeCommandsTest, AddSelectsTheNewNodeAndNeedsAProgramForAnArea)
{
    m_commands->AddArea(vx::AREA_CLOCK); // the root has no program
    EXPECT_EQ(AreaCount(), 0);
    EXPECT_EQ(g_projectSaved, 1);

    m_commands->AddProgram();
    ASSERT_EQ(m_tree->ProgramCount(), 1);
    EXPECT_EQ(m_selected, m_tree->ProgramAt(0));
    EXPECT_EQ(g_projectSaved, 1); // the caller marks an added program

    m_commands->AddArea(vx::AREA_CLOCK);
    ASSERT_EQ(AreaCount(), 1);
    EXPECT_EQ(m_selected, m_tree->ProgramAt(0)->Children()[0].get());
    EXPECT_EQ(g_projectSaved, 0);
    // An area selected: the new area goes into its program.
    m_commands->AddArea(vx::AREA_TIME);
    EXPECT_EQ(m_tree->ProgramAt(0)->Children().size(), 2u);
    // Three successful adds, each showing the tree with focus; the failed first AddArea showed
    // nothing.
    EXPECT_EQ(m_shown, (std::vector<std::string>{"focus", "focus", "focus"}));
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(TreeCommandsTest, AnAreaWhoseContentCannotBeWrittenIsNotAddedAndTheUserIsTold)
{
    m_commands->AddProgram();
    QDir(m_tree->Folder().UserDataDir()).removeRecursively();
    // With the trailing separator chopped, a plain file takes the user-data folder's name, so the
    // area's content can be neither written nor given a folder.
    QFile blocker(m_tree->Folder().UserDataDir().chopped(1)); // a file where the folder was
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_commands->AddArea(vx::AREA_SINGLE_LINE_TEXT);
    EXPECT_EQ(AreaCount(), 0);
    EXPECT_TRUE(Asked(1056));
    EXPECT_EQ(g_projectSaved, 1);
}

TEST_F(TreeCommandsTest, PasteCopiesDeeplyAndTheRootIsNeverCopied)
{
    TreeNode* program = AddProgramWithText();
    m_commands->CopyTreeNode();
    m_commands->PasteTreeNode();
    ASSERT_EQ(m_tree->ProgramCount(), 2);
    TreeNode* copy = m_tree->ProgramAt(1);
    EXPECT_EQ(m_selected, copy);
    EXPECT_EQ(m_expanded, std::vector<TreeNode*>{copy});
    EXPECT_EQ(g_projectSaved, 0);
    ASSERT_EQ(copy->Children().size(), 1u);
    vx::AreaRecord* original = program->Children()[0]->Area();
    vx::AreaRecord* copied = copy->Children()[0]->Area();
    EXPECT_NE(copied, original);
    EXPECT_NE(copy->Program(), program->Program());
    // The copied text item gets its own Guid, not the original's.
    EXPECT_FALSE((*copied->SingleLineItems())[0].Guid == (*original->SingleLineItems())[0].Guid);
    copied->Name = QStringLiteral("changed");
    // The copy's record is separate storage: renaming it leaves the original's name.
    EXPECT_FALSE(original->Name == u"changed");

    // The root: nothing is remembered, so the copy slot keeps the program.
    m_selected = &m_tree->Root();
    m_commands->CopyTreeNode();
    EXPECT_EQ(m_tree->CopiedNode(), program);
    // Nothing copied: paste does nothing.
    m_tree->ClearProgramTree();
    m_selected = &m_tree->Root();
    g_projectSaved = 1;
    m_commands->PasteTreeNode();
    EXPECT_EQ(m_tree->ProgramCount(), 0);
    EXPECT_EQ(g_projectSaved, 1);
}

TEST_F(TreeCommandsTest, DeleteAsksForAProgramAndMovesTheSelectionFirst)
{
    struct Case {
        const char* name;
        // ask is what DeleteTreeNode is allowed to do; for an area no question is expected even
        // when it is allowed.
        bool program; // delete the first program, else its area
        bool ask;
        int answer;
        bool deleted;
        bool asked;
    };
    const Case cases[] = {
        {"program, confirmed", true, true, IDOK, true, true},
        {"program, cancelled", true, true, IDCANCEL, false, true},
        {"program, not asked", true, false, IDCANCEL, true, false},
        {"area, never asked", false, true, IDCANCEL, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_tree->ClearProgramTree();
        m_asked.clear();
        TreeNode* first = AddProgramWithText();
        TreeNode* second = AddProgramWithText();
        TreeNode* node = c.program ? first : first->Children()[0].get();
        vx::AreaRecord* area = first->Children()[0]->Area();
        // A play list is built from the tree so the test can check that the deleted area's record
        // leaves it.
        vx::BuildPlayList(*m_tree, g_playList);
        // The selection sits inside the node to be deleted, so the command has to move it before
        // freeing the node.
        m_selected = first->Children()[0].get(); // inside what goes
        m_answers = {c.answer};
        g_projectSaved = 1;

        m_commands->DeleteTreeNode(node, c.ask);
        EXPECT_EQ(Asked(1044), c.asked);
        // (A freed node is not looked at: the counts tell.)
        EXPECT_EQ(c.program ? m_tree->ProgramCount() : AreaCount(), c.deleted ? 1 : 2);
        EXPECT_EQ(g_projectSaved, c.deleted ? 0 : 1);
        if (!c.deleted)
            continue;
        // The selection went to the next sibling (the second program; for the only area,
        // its program) before the node was freed; no list borrows its records.
        EXPECT_EQ(m_selected, c.program ? second : first);
        for (const vx::PlayEntry& entry : g_playList)
            EXPECT_EQ(std::count(entry.Areas.begin(), entry.Areas.end(), area), 0);
    }
    // The root is never deleted.
    m_commands->DeleteTreeNode(&m_tree->Root(), false);
    EXPECT_TRUE(m_tree->Contains(&m_tree->Root()));
}

TEST_F(TreeCommandsTest, MoveStopsAtTheEnds)
{
    TreeNode* a = AddProgramWithText();
    TreeNode* b = AddProgramWithText();
    TreeNode* c = AddProgramWithText();
    struct Case {
        TreeNode* selected;
        bool up;
        std::vector<TreeNode*> order;
        bool moved;
    };
    // Cases run in turn on the same tree, so each order follows from the one before: a moved down
    // gives b, a, c; then c moved up swaps with a to give b, c, a.
    const Case cases[] = {
        {a, true, {a, b, c}, false},
        {c, false, {a, b, c}, false},
        {a, false, {b, a, c}, true},
        {c, true, {b, c, a}, true},
        {&m_tree->Root(), true, {b, c, a}, false},
    };
    for (const Case& k : cases) {
        g_projectSaved = 1;
        m_expanded.clear();
        m_selected = k.selected;
        m_commands->MoveTreeNode(k.up);
        std::vector<TreeNode*> order;
        for (const auto& p : m_tree->Root().Children())
            order.push_back(p.get());
        EXPECT_EQ(order, k.order);
        EXPECT_EQ(g_projectSaved, k.moved ? 0 : 1);
        EXPECT_EQ(m_selected, k.selected);               // the moved node stays selected
        EXPECT_EQ(m_expanded.size(), k.moved ? 1u : 0u); // the program passed over is expanded
    }
}

TEST_F(TreeCommandsTest, ClearSelectsTheRootAndMarksOnlyARealChange)
{
    // Clearing an empty tree is not a change and leaves the mark at 1.
    m_commands->ClearProgramTree();
    EXPECT_EQ(g_projectSaved, 1);
    AddProgramWithText();
    vx::BuildPlayList(*m_tree, g_playList);
    g_projectSaved = 1;
    m_commands->ClearProgramTree();
    EXPECT_EQ(m_tree->ProgramCount(), 0);
    EXPECT_TRUE(g_playList.empty());
    EXPECT_EQ(m_selected, &m_tree->Root());
    EXPECT_EQ(g_projectSaved, 0);
}

TEST_F(TreeCommandsTest, MirrorSourcesAreTheTextAndFileAreasOfTheSelectedAreasProgram)
{
    TreeNode* program = AddProgramWithText();
    m_commands->AddArea(vx::AREA_CLOCK);
    m_commands->AddArea(vx::AREA_FILE);
    // After AddArea with a file area, that area is selected, so its program's text and file areas
    // count, not the clock.
    EXPECT_EQ(m_commands->MirrorSources().size(), 2u); // the file area is selected
    m_selected = program;
    EXPECT_TRUE(m_commands->MirrorSources().empty()); // only from an area
    m_selected = program->Children()[1].get();
    const std::vector<vx::AreaRecord*> expected{program->Children()[0]->Area(), program->Children()[2]->Area()};
    EXPECT_EQ(m_commands->MirrorSources(), expected);
    // A deleted area leaves the list.
    std::vector<vx::AreaRecord*>& sources = m_commands->MirrorSources();
    m_commands->DeleteTreeNode(program->Children()[0].get(), true);
    EXPECT_EQ(sources, std::vector<vx::AreaRecord*>{expected[1]});
}

TEST_F(TreeCommandsTest, SaveSaveAsNewAndOpenRoundTrip)
{
    AddProgramWithText();
    AddProgramWithText();
    ASSERT_TRUE(m_commands->Save());
    const QString project = GetProjectPath();
    EXPECT_TRUE(QFileInfo(project).isFile());

    // Save As proposes a time-stamped name in the project folder, appends the extension and
    // leaves the project path alone.
    m_savePath = m_home.File("copy");
    m_commands->SaveAs();
    const QFileInfo proposed(m_proposed);
    EXPECT_EQ(proposed.absolutePath(), m_home.File("project"));
    // The proposed name must be fourteen digits followed by the extension.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}\\.lpgm$")).match(proposed.fileName()).hasMatch())
        << m_proposed.toStdString();
    const QString copy = m_home.File("copy.lpgm");
    EXPECT_TRUE(QFileInfo(copy).isFile());
    EXPECT_EQ(GetProjectPath(), project);
    m_savePath.clear(); // cancelled: nothing
    m_commands->SaveAs();

    // New on a saved project: no question, a project file of its own, one empty program.
    EXPECT_EQ(g_projectSaved, 0); // saving leaves the mark alone
    g_projectSaved = 1;
    m_commands->New();
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(m_stops, 1);
    EXPECT_EQ(m_tree->ProgramCount(), 1);
    EXPECT_EQ(AreaCount(), 0);
    EXPECT_NE(GetProjectPath(), project);
    EXPECT_EQ(g_projectSaved, 1);

    // Open reads the saved copy back; its dialog starts in the project folder too.
    m_openPath = copy;
    m_commands->Open();
    EXPECT_EQ(m_openFolder, m_home.File("project"));
    EXPECT_EQ(m_stops, 2);
    EXPECT_EQ(m_tree->ProgramCount(), 2);
    EXPECT_EQ(AreaCount(), 2);
    EXPECT_EQ(m_selected, &m_tree->Root());
    EXPECT_EQ(g_projectSaved, 1);
}

TEST_F(TreeCommandsTest, FailedFilesAreReportedAndLoseNothing)
{
    AddProgramWithText();
    // A save that cannot be written: told, false.
    QFile plain(m_home.File("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(m_commands->SaveProjectTo(m_home.File("plain/x.lpgm")));
    EXPECT_TRUE(Asked(1054));

    // A file that cannot be read: told, the open project stays.
    m_asked.clear();
    QFile bad(m_home.File("bad.lpgm"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a program file");
    bad.close();
    m_openPath = bad.fileName();
    m_commands->Open();
    EXPECT_TRUE(Asked(1055));
    EXPECT_EQ(m_tree->ProgramCount(), 1);
    EXPECT_EQ(AreaCount(), 1);
}

TEST_F(TreeCommandsTest, NewOnAnUnsavedProjectAsksFirst)
{
    struct Case {
        const char* name;
        std::deque<int> answers;
        bool renewed;
        bool saved;
    };
    // The first answer decides whether to save; after Yes, a second answer of OK lets the save go
    // ahead and Cancel abandons New, and every case must use up exactly its scripted answers.
    const Case cases[] = {
        {"cancel", {IDCANCEL}, false, false},
        {"no: not saved", {IDNO}, true, false},
        {"yes, then cancel", {IDYES, IDCANCEL}, false, false},
        {"yes, then ok: saved first", {IDYES, IDOK}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_tree->ClearProgramTree();
        SetProjectSavePath(QStringLiteral("@project\\start.qnprj"));
        const QString project = GetProjectPath();
        // Removing the project file means only a save made by New can bring it back.
        QFile::remove(project);
        AddProgramWithText();
        g_projectSaved = 0;
        m_answers = c.answers;
        m_stops = 0;
        m_commands->New();
        EXPECT_TRUE(m_answers.empty());
        EXPECT_EQ(QFileInfo(project).isFile(), c.saved);
        EXPECT_EQ(m_stops, c.renewed ? 1 : 0);
        EXPECT_EQ(AreaCount(), c.renewed ? 0 : 1);
        EXPECT_EQ(g_projectSaved, c.renewed ? 1 : 0);
    }
}

TEST_F(TreeCommandsTest, UnboundHooksAreNamed)
{
    EXPECT_TRUE(UnboundHooks(Hooks()).empty());
    TreeCommandHooks partial = Hooks();
    partial.saveFile = nullptr;
    partial.stop = nullptr;
    // Names are listed with saveFile before stop, and a fully bound set gives an empty list.
    EXPECT_EQ(UnboundHooks(partial), (std::vector<std::string>{"saveFile", "stop"}));
}

} // namespace
