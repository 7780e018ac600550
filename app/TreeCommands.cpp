#include "app/TreeCommands.h"

#include "app/StartupSteps.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/LangText.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"
#include "platform/win/WinTypes.h"
#include "program/EditGlobals.h"
#include "program/ProgramFile.h"
#include "program/ProgramTree.h"

#include <QDateTime>
#include <QFileInfo>

using vx::TreeNode;

std::vector<std::string> UnboundHooks(const TreeCommandHooks& hooks)
{
    std::vector<std::string> missing;
    auto check = [&missing](bool bound, const char* name) {
        if (!bound)
            missing.emplace_back(name);
    };
    check(bool(hooks.selected), "selected");
    check(bool(hooks.select), "select");
    check(bool(hooks.showTree), "showTree");
    check(bool(hooks.expand), "expand");
    check(bool(hooks.messageBox), "messageBox");
    check(bool(hooks.openFile), "openFile");
    check(bool(hooks.saveFile), "saveFile");
    check(bool(hooks.stop), "stop");
    return missing;
}

TreeCommands::TreeCommands(vx::ProgramTree& model, TreeCommandHooks hooks) : m_model(model), m_hooks(std::move(hooks))
{}

void TreeCommands::ConfigureModel(vx::ProgramTree& tree)
{
    tree.SetTextSource([](const QString& section, int key) { return LoadLangText(g_langText, section, key); });
    tree.SetLanguageNumber(g_langText.languageNumber);
}

QString TreeCommands::Text(int key)
{
    return LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), key);
}

int TreeCommands::Message(const QString& text, int flags)
{
    return m_hooks.messageBox(text, Text(1021), flags);
}

// ---------------------------------------------------------------------------------------------
// Editing

void TreeCommands::AddProgram()
{
    m_model.SetLanguageNumber(g_langText.languageNumber);
    TreeNode* program = m_model.AddProgram();
    m_hooks.showTree(program, true);
}

void TreeCommands::AddArea(int type)
{
    TreeNode* selected = m_hooks.selected();
    if (!vx::ProgramTree::ProgramOf(selected))
        return;
    m_model.SetLanguageNumber(g_langText.languageNumber);
    TreeNode* area = m_model.AddArea(selected, type);
    if (!area) {
        Message(Text(1056), MB_OK | MB_ICONINFORMATION); // its content file could not be written
        return;
    }
    m_hooks.showTree(area, true);
    g_projectSaved = 0;
}

void TreeCommands::CopyTreeNode()
{
    TreeNode* selected = m_hooks.selected();
    if (selected && selected->Kind() != vx::NODE_SCREEN)
        m_model.CopyTreeNode(selected);
}

void TreeCommands::PasteTreeNode()
{
    TreeNode* selected = m_hooks.selected();
    if (!selected || !m_model.CopiedNode())
        return;
    TreeNode* pasted = m_model.PasteTreeNode(selected);
    if (!pasted)
        return;
    m_hooks.showTree(pasted, true);
    if (pasted->Kind() == vx::NODE_PROGRAM)
        m_hooks.expand(pasted);
    g_projectSaved = 0;
}

void TreeCommands::DeleteTreeNode(TreeNode* node, bool ask)
{
    if (!node || node->Kind() == vx::NODE_SCREEN)
        return;
    if (ask && node->Kind() == vx::NODE_PROGRAM && Message(Text(1044), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    // The selection moves to a node that stays before anything is freed, so the selection
    // handler and the panels never see a freed record.
    TreeNode* next = nullptr;
    const auto& siblings = node->Parent()->Children();
    const int index = node->IndexInParent();
    if (index + 1 < int(siblings.size()))
        next = siblings[std::size_t(index) + 1].get();
    else if (index > 0)
        next = siblings[std::size_t(index) - 1].get();
    else
        next = node->Parent();
    bool selectionInside = false;
    for (const TreeNode* n = m_hooks.selected(); n; n = n->Parent())
        selectionInside = selectionInside || n == node;
    if (selectionInside)
        m_hooks.select(next);
    // The play list and the area lists borrow the records: drop what goes.
    ForgetRecordsOf(*node, m_mirrorSourceAreas);
    m_model.DeleteTreeNode(node);
    m_hooks.showTree(m_hooks.selected(), ask);
    g_projectSaved = 0;
}

void TreeCommands::MoveTreeNode(bool up)
{
    TreeNode* selected = m_hooks.selected();
    if (!selected || selected->Kind() == vx::NODE_SCREEN)
        return;
    const int index = selected->IndexInParent();
    const int target = up ? index - 1 : index + 1;
    if (target < 0 || target >= int(selected->Parent()->Children().size()))
        return;
    // The neighbour is taken out and put back on the other side; a program comes back expanded.
    TreeNode* neighbour = selected->Parent()->Children()[std::size_t(target)].get();
    m_model.MoveTreeNode(selected, target);
    m_hooks.showTree(selected, false);
    if (neighbour->Kind() == vx::NODE_PROGRAM)
        m_hooks.expand(neighbour);
    g_projectSaved = 0;
}

void TreeCommands::ClearProgramTree()
{
    const bool hadPrograms = m_model.ProgramCount() > 0;
    m_hooks.select(&m_model.Root());
    g_playList.clear();
    m_mirrorSourceAreas.clear();
    g_currentAreas.clear();
    m_model.ClearProgramTree();
    m_hooks.showTree(&m_model.Root(), false);
    if (hadPrograms)
        g_projectSaved = 0;
}

std::vector<vx::AreaRecord*>& TreeCommands::MirrorSources()
{
    m_mirrorSourceAreas.clear();
    TreeNode* selected = m_hooks.selected();
    if (selected && selected->Kind() == vx::NODE_AREA)
        for (const auto& area : selected->Parent()->Children()) {
            const int type = area->Area()->Type;
            if (type == 1 || type == 2 || type == 3)
                m_mirrorSourceAreas.push_back(area->Area());
        }
    return m_mirrorSourceAreas;
}

// ---------------------------------------------------------------------------------------------
// Project files

void TreeCommands::LoadStartProject()
{
    const QString path = GetProjectPath();
    QString error;
    if (FileExists(path) && vx::LoadProject(m_model, path, &error)) {
        m_hooks.showTree(&m_model.Root(), false);
    } else {
        // A file that could not be read is kept aside by the next save, never overwritten; one
        // whose contents could not be written is left where it is. Either way the user is told.
        m_hooks.select(&m_model.Root());
        AddProgram();
        if (!m_model.IncompletePath().isEmpty()) {
            m_keptProjectPath = path;
            m_keptProjectUnchanged = true;
            Message(Text(1057) + QStringLiteral("\n") + path + QStringLiteral("\n") + error, MB_OK | MB_ICONERROR);
        } else if (!m_model.RefusedPath().isEmpty()) {
            Message(Text(1058) + QStringLiteral("\n") + path + QStringLiteral("\n") + error, MB_OK | MB_ICONERROR);
        }
    }
    g_projectSaved = 1;
}

bool TreeCommands::SaveProjectTo(const QString& chosen)
{
    QString path = chosen;
    if (!m_keptProjectPath.isEmpty() && QFileInfo(path) == QFileInfo(m_keptProjectPath)) {
        if (m_keptProjectUnchanged && g_projectSaved == 1)
            return true; // nothing to keep: the project file stays as it is for the next start
        // A new project file, never the kept one nor another that exists (the names go by the
        // second).
        QDateTime when = QDateTime::currentDateTime();
        do {
            SetProjectSavePath(NewProjectSavePath(when));
            path = GetProjectPath();
            when = when.addSecs(1);
        } while (QFileInfo(path) == QFileInfo(m_keptProjectPath) || QFileInfo::exists(path));
        m_keptProjectPath.clear();
    }
    if (vx::SaveProject(m_model, path))
        return true;
    Message(Text(1054) + QStringLiteral("\n") + path, MB_OK | MB_ICONERROR);
    return false;
}

bool TreeCommands::Save()
{
    return SaveProjectTo(GetProjectPath());
}

void TreeCommands::New()
{
    if (g_projectSaved != 1) {
        const int answer = Message(Text(1020), MB_YESNOCANCEL | MB_ICONINFORMATION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            if (m_hooks.messageBox(LoadLangText(g_langText, QStringLiteral("IDD_VEXALO_DIALOG"), 1060),
                                   QStringLiteral("LED Vexalo"), MB_OKCANCEL) != IDOK)
                return;
            if (!Save())
                return; // the old project stays open so nothing is lost
        }
    }
    // The new project gets a file of its own: the old project file is never overwritten by it.
    SetProjectSavePath(NewProjectSavePath());
    m_hooks.stop();
    ClearProgramTree();
    m_hooks.select(&m_model.Root());
    AddProgram();
    g_projectSaved = 1;
}

void TreeCommands::Open()
{
    if (g_projectSaved == 0 && Message(Text(1020), MB_YESNO | MB_ICONINFORMATION) == IDYES && !Save())
        return; // reported; the unsaved project stays open so nothing is lost
    const QString path =
        m_hooks.openFile(Text(1019) + QStringLiteral("(*.lpgm;*.dat)|*.lpgm;*.dat||"), ProjectFolder());
    if (path.isEmpty())
        return;
    m_hooks.stop();
    // The file is read into a model of its own; the open project is replaced only when the
    // whole file could be read.
    vx::ProgramTree loaded(m_model.Folder());
    ConfigureModel(loaded);
    QString error;
    if (!vx::LoadProject(loaded, path, &error)) {
        Message(Text(1055) + QStringLiteral("\n") + path, MB_OK | MB_ICONERROR);
        return;
    }
    ClearProgramTree();
    m_model.TakeProgramsFrom(loaded);
    m_keptProjectUnchanged = false;
    m_hooks.showTree(&m_model.Root(), false);
    g_projectSaved = 1;
}

void TreeCommands::SaveAs()
{
    const QString chosen = m_hooks.saveFile(Text(1019) + QStringLiteral("(*.lpgm)|*.lpgm||"),
                                            ProjectFolder() + '/' + TimeStampName() + QStringLiteral(".lpgm"));
    if (chosen.isEmpty())
        return;
    SaveProjectTo(SaveAsTargetPath(chosen));
}
