// The program tree: the screen root, its programs and their areas, with the tree operations
// the main window offers (add, copy and paste, duplicate, move, delete, rename) and the play
// list built from it. A plain model with no widgets; the main window's tree is a view of it.
#pragma once

#include "program/ProgramFolder.h"
#include "program/Records.h"

#include <QString>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace vx {

class ProgramTree;

// One item of the tree: the screen root, a program or an area, owning its record.
class TreeNode {
public:
    NodeKind Kind() const { return m_kind; }
    ScreenRecord* Screen() const { return m_screen; }          // root only
    ProgramRecord* Program() const { return m_program.get(); } // programs only
    AreaRecord* Area() const { return m_area.get(); }          // areas only

    TreeNode* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<TreeNode>>& Children() const { return m_children; }
    int IndexInParent() const;

    // What the tree shows: "LED" for the root, else the record's Name; and the image index
    // (0 root, 1 program, Type + 1 area; -1 for an area of an unknown type).
    QString Text() const;
    int Image() const;

private:
    friend class ProgramTree;
    TreeNode(NodeKind kind, TreeNode* parent) : m_kind(kind), m_parent(parent) {}

    NodeKind m_kind;
    ScreenRecord* m_screen = nullptr;
    std::unique_ptr<ProgramRecord> m_program;
    std::unique_ptr<AreaRecord> m_area;
    TreeNode* m_parent;
    std::vector<std::unique_ptr<TreeNode>> m_children;
};

using TreeNodeData = TreeNode;

// The language texts the model names new programs, areas and items with: (section, key) ->
// text holding one "%d" where a format is expected.
using ModelTextSource = std::function<QString(const QString& section, int key)>;

// English wordings used when no language file is loaded.
QString DefaultModelText(const QString& section, int key);

class ProgramTree {
public:
    explicit ProgramTree(ProgramFolder folder = ProgramFolder());
    ProgramTree(const ProgramTree&) = delete;
    ProgramTree& operator=(const ProgramTree&) = delete;

    TreeNode& Root() { return *m_root; }
    const TreeNode& Root() const { return *m_root; }
    ScreenRecord& Screen() { return m_screen; }
    const ScreenRecord& Screen() const { return m_screen; }
    const ProgramFolder& Folder() const { return m_folder; }
    ProgramFolder& Folder() { return m_folder; }

    // Sources the new records draw on; tests replace them.
    void SetTextSource(ModelTextSource texts) { m_texts = std::move(texts); }
    void SetRandomSource(std::function<uint32_t()> random) { m_random = std::move(random); }
    void SetClock(std::function<std::time_t()> now) { m_now = std::move(now); }
    void SetLanguageNumber(int number) { m_languageNumber = number; }

    int ProgramCount() const { return int(m_root->m_children.size()); }
    TreeNode* ProgramAt(int index) const;

    // The program item of a selection: the selection itself when it is a program, the parent
    // when it is an area, null for the root or none.
    static TreeNode* ProgramOf(TreeNode* selection);

    // Appends a new program as the last child of the root.
    TreeNode* AddProgram();

    // Appends a new area of `type` (1-7) with its content to the program of `selection`;
    // null when the selection has no program or the type is unknown. Content files of the new
    // items are written under UserData; when one cannot be written no area is added (null).
    TreeNode* AddArea(TreeNode* selection, int type);

    // Copy only remembers the node (a program or an area); paste copies it deeply at that
    // moment: a program after the programs, an area into the program of `selection` (the
    // first program when `selection` is the root).
    // Returns the new node, or null when there is nothing to paste or no place for it.
    void CopyTreeNode(TreeNode* node);
    TreeNode* CopiedNode() const { return m_copied; }
    TreeNode* PasteTreeNode(TreeNode* selection);

    // A deep copy of `sourceArea` as the last area of `targetProgram`: a new ID, a unique
    // name within the same program, new Guids and copies of the content files.
    TreeNode* DuplicateArea(TreeNode* targetProgram, const TreeNode* sourceArea);

    // Frees a program (with its areas) or an area. Content files stay on disk. False for the
    // root or a node not in this tree.
    bool DeleteTreeNode(TreeNode* node);

    // Deletes every program; the root and its ScreenRecord stay.
    void ClearProgramTree();

    // Moves a program among the programs, or an area among the areas of its program, to
    // `newIndex` (clamped). False for the root. A copy slot that refers to a sibling passed
    // over (or to one of its areas) is cleared.
    bool MoveTreeNode(TreeNode* node, int newIndex);

    // Sets the Name of a program or an area, cut to the field's width. False for the root.
    bool RenameTreeNode(TreeNode* node, const QString& name);

    // Appends records as made elsewhere (the project reader); sets the back pointers.
    TreeNode* AppendProgram(std::unique_ptr<ProgramRecord> program);
    TreeNode* AppendArea(TreeNode* program, std::unique_ptr<AreaRecord> area);
    // Moves every program of `other` to the end of this tree.
    void TakeProgramsFrom(ProgramTree& other);

    // True when `node` is part of this tree.
    bool Contains(const TreeNode* node) const;

    // Set when a load refused a file: the next save to that path first keeps the refused
    // file aside, so it is never overwritten.
    void SetRefusedPath(const QString& path) { m_refusedPath = path; }
    const QString& RefusedPath() const { return m_refusedPath; }
    // Set when a load read a file but could not put its contents into UserData: that file is
    // sound and holds what UserData lacks, so it is never saved over.
    void SetIncompletePath(const QString& path) { m_incompletePath = path; }
    const QString& IncompletePath() const { return m_incompletePath; }

    // A new GUID text for an item (random, so no two items share one).
    QString NewItemGuid() const;

private:
    QString Text(const char* section, int key) const;
    int LargestAreaId(const TreeNode& program) const;
    AreaContent CopyContent(const AreaRecord& source);
    void FixBackPointers(TreeNode& program);

    ProgramFolder m_folder;
    ScreenRecord m_screen;
    std::unique_ptr<TreeNode> m_root;
    TreeNode* m_copied = nullptr;
    ModelTextSource m_texts;
    std::function<uint32_t()> m_random;
    std::function<std::time_t()> m_now;
    int m_languageNumber = 2;
    QString m_refusedPath;
    QString m_incompletePath;
};

// Refills `list` with one entry per program in tree order, each with its areas in play
// order: file areas first; then, in tree order, the areas of types 1, 2, 4, 6 and 7 and the
// mirrors of a window or rectangle; last the mirrors of another area. False (list empty)
// when the tree holds no program.
bool BuildPlayList(const ProgramTree& tree, PlayList& list);

} // namespace vx
