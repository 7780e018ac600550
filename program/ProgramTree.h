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
    NodeKind Kind() const { return kind_; }
    ScreenRecord* Screen() const { return screen_; }          // root only
    ProgramRecord* Program() const { return program_.get(); } // programs only
    AreaRecord* Area() const { return area_.get(); }          // areas only

    TreeNode* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<TreeNode>>& Children() const { return children_; }
    int IndexInParent() const;

    // What the tree shows: "LED" for the root, else the record's Name; and the image index
    // (0 root, 1 program, Type + 1 area; -1 for an area of an unknown type).
    QString Text() const;
    int Image() const;

private:
    friend class ProgramTree;
    TreeNode(NodeKind kind, TreeNode* parent) : kind_(kind), parent_(parent) {}

    NodeKind kind_;
    ScreenRecord* screen_ = nullptr;
    std::unique_ptr<ProgramRecord> program_;
    std::unique_ptr<AreaRecord> area_;
    TreeNode* parent_;
    std::vector<std::unique_ptr<TreeNode>> children_;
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

    TreeNode& Root() { return *root_; }
    const TreeNode& Root() const { return *root_; }
    ScreenRecord& Screen() { return screen_; }
    const ScreenRecord& Screen() const { return screen_; }
    const ProgramFolder& Folder() const { return folder_; }
    ProgramFolder& Folder() { return folder_; }

    // Sources the new records draw on; tests replace them.
    void SetTextSource(ModelTextSource texts) { texts_ = std::move(texts); }
    void SetRandomSource(std::function<uint32_t()> random) { random_ = std::move(random); }
    void SetClock(std::function<std::time_t()> now) { now_ = std::move(now); }
    void SetLanguageNumber(int number) { languageNumber_ = number; }

    int ProgramCount() const { return int(root_->children_.size()); }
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
    TreeNode* CopiedNode() const { return copied_; }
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
    void SetRefusedPath(const QString& path) { refusedPath_ = path; }
    const QString& RefusedPath() const { return refusedPath_; }
    // Set when a load read a file but could not put its contents into UserData: that file is
    // sound and holds what UserData lacks, so it is never saved over.
    void SetIncompletePath(const QString& path) { incompletePath_ = path; }
    const QString& IncompletePath() const { return incompletePath_; }

    // A new GUID text for an item (random, so no two items share one).
    QString NewItemGuid() const;

private:
    QString Text(const char* section, int key) const;
    int LargestAreaId(const TreeNode& program) const;
    AreaContent CopyContent(const AreaRecord& source);
    void FixBackPointers(TreeNode& program);

    ProgramFolder folder_;
    ScreenRecord screen_;
    std::unique_ptr<TreeNode> root_;
    TreeNode* copied_ = nullptr;
    ModelTextSource texts_;
    std::function<uint32_t()> random_;
    std::function<std::time_t()> now_;
    int languageNumber_ = 2;
    QString refusedPath_;
    QString incompletePath_;
};

// Refills `list` with one entry per program in tree order, each with its areas in play
// order: file areas first; then, in tree order, the areas of types 1, 2, 4, 6 and 7 and the
// mirrors of a window or rectangle; last the mirrors of another area. False (list empty)
// when the tree holds no program.
bool BuildPlayList(const ProgramTree& tree, PlayList& list);

} // namespace vx
