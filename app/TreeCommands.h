// The editing commands of the program tree and the project-file commands, without widgets:
// add a program or an area, copy, paste, delete, move, clear, and new, open, save and save as.
// They work on the program model (vx::ProgramTree); the main window's tree is a view the
// window keeps in step through the hooks, and the questions to the user go through the hooks
// too. The window binds every hook.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace vx {
class ProgramTree;
class TreeNode;
struct AreaRecord;
} // namespace vx

struct TreeCommandHooks {
    // The view of the tree: its selected node (null when none), moving its selection (the
    // panels follow), rebuilding it from the model with `select` selected (the root when null)
    // and the keyboard focus on it when `focus`, and expanding a node's item.
    std::function<vx::TreeNode*()> selected;
    std::function<void(vx::TreeNode* node)> select;
    std::function<void(vx::TreeNode* select, bool focus)> showTree;
    std::function<void(vx::TreeNode* node)> expand;
    // The user: a message box (answers IDOK, IDCANCEL, IDYES or IDNO), an existing file to open
    // (the file dialog starting in `folder`) and a file to save to (starting at the full path
    // `proposedPath`), the overwrite already confirmed (both empty when cancelled).
    std::function<int(const QString& text, const QString& caption, int flags)> messageBox;
    std::function<QString(const QString& filter, const QString& folder)> openFile;
    std::function<QString(const QString& filter, const QString& proposedPath)> saveFile;
    // Stops playing before the project is replaced.
    std::function<void()> stop;
};

// The names of the hooks left unbound; empty when all are.
std::vector<std::string> UnboundHooks(const TreeCommandHooks& hooks);

class TreeCommands {
public:
    TreeCommands(vx::ProgramTree& model, TreeCommandHooks hooks);

    // The language of the program: the texts and the number new records are named with.
    static void ConfigureModel(vx::ProgramTree& tree);

    // Editing; each acts on the selected node where it needs one and marks the project
    // unsaved where it changes it (AddProgram leaves that to its caller).
    void AddProgram();
    // An area of `type` in the program of the selection; tells the user when its content
    // file could not be written.
    void AddArea(int type);
    void CopyTreeNode();
    void PasteTreeNode();
    // Deletes a program or an area; `ask`: a program goes only when the user confirms.
    void DeleteTreeNode(vx::TreeNode* node, bool ask);
    void MoveTreeNode(bool up);
    void ClearProgramTree();

    // The areas a mirror area of the selected area's program may copy (types 1, 2 and 3);
    // the list stays valid until the next call or until an area in it goes.
    std::vector<vx::AreaRecord*>& MirrorSources();

    // Project files. The start project: loaded from the project path, or an empty project with
    // one program when it cannot be (one whose contents could not be written to UserData is
    // kept and never saved over).
    void LoadStartProject();
    // Saves into `path`; tells the user and returns false when that failed.
    bool SaveProjectTo(const QString& path);
    bool Save();
    void New();
    void Open();
    void SaveAs();

    const TreeCommandHooks& Hooks() const { return m_hooks; }

private:
    int Message(const QString& text, int flags);
    static QString Text(int key);

    vx::ProgramTree& m_model;
    TreeCommandHooks m_hooks;
    std::vector<vx::AreaRecord*> m_mirrorSourceAreas;
    // The start project when its load could not put its contents into UserData: it is never
    // saved over. m_keptProjectUnchanged stays true while the program shows the empty project
    // that replaced it unchanged; then saving to it writes nothing, and any other save goes to
    // a new project file.
    QString m_keptProjectPath;
    bool m_keptProjectUnchanged = false;
};
