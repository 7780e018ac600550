/*
 * Keeps the tree of screen, programs and areas and the operations that change it. ProgramTree owns
 * a screen root whose children are program nodes and whose grandchildren are area nodes. Each
 * TreeNode owns its children and its record, and the records point back to their program and to
 * the tree's m_screen; AppendProgram, AppendArea and FixBackPointers set these pointers. New areas
 * get an ID, a name, a rectangle and a content file written under the ProgramFolder. Copy and
 * paste go through m_copied, a plain pointer that delete, move, clear and TakeProgramsFrom reset
 * in the cases they handle.
 */
#include "program/ProgramTree.h"

#include "platform/ini/LangText.h"
#include "platform/sys/FileUtil.h"
#include "platform/sys/Guid.h"
#include "program/TableFile.h"

#include <QFile>

#include <algorithm>
#include <random>

namespace vx {

namespace {

const QString kSectionVexalo = QStringLiteral("DIALOG_VEXALO");

// The language key of the name of a new area, by type (type 7 has a fixed name).
int AreaNameKey(int type)
{
    // Keys are given for the types listed; any other type gives 0, which DefaultModelText has no
    // text for.
    switch (type) {
    case 1:
        return 1024;
    case 2:
        return 1025;
    case 3:
        return 1026;
    case 4:
        return 1045;
    case 5:
        return 1048;
    case 6:
        return 1050;
    default:
        return 0;
    }
}

} // namespace

// A linear search of the parent's children by address; it gives -1 for the root or for a node its
// parent does not hold.
int TreeNode::IndexInParent() const
{
    if (!m_parent)
        return -1;
    const auto& siblings = m_parent->m_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

QString TreeNode::Text() const
{
    switch (m_kind) {
    case NODE_SCREEN:
        return QStringLiteral("LED");
    case NODE_PROGRAM:
        return m_program->Name.q();
    case NODE_AREA:
        return m_area->Name.q();
    }
    return {};
}

// Images follow the node kinds: 0 for the screen, 1 for programs and type + 1 for areas, so an
// area of type 3 shows image 4; an unknown area type gives -1.
int TreeNode::Image() const
{
    switch (m_kind) {
    case NODE_SCREEN:
        return 0;
    case NODE_PROGRAM:
        return 1;
    case NODE_AREA:
        return IsKnownAreaType(m_area->Type) ? m_area->Type + 1 : -1;
    }
    return 0;
}

// Built-in texts used when the language source has none; %d is the number FormatLangText fills in.
// Any other section or key gives an empty text.
QString DefaultModelText(const QString& section, int key)
{
    if (section == QLatin1String("DIALOG_VEXALO")) {
        switch (key) {
        case 1018:
            return QStringLiteral("Program %d");
        case 1024:
            return QStringLiteral("Single-line text %d");
        case 1025:
            return QStringLiteral("Multi-line text %d");
        case 1026:
            return QStringLiteral("File %d");
        case 1027:
            return QStringLiteral("Rich text %d");
        case 1028:
            return QStringLiteral("Text %d");
        case 1045:
            return QStringLiteral("Clock %d");
        case 1048:
            return QStringLiteral("Mirror %d");
        case 1050:
            return QStringLiteral("Table %d");
        case 1051:
            return QStringLiteral("Table %d");
        default:
            break;
        }
    }
    return {};
}

ProgramTree::ProgramTree(ProgramFolder folder) : m_folder(std::move(folder))
{
    // The root is a screen node whose screen is the tree's own m_screen, so every record appended
    // later can point to it.
    m_root.reset(new TreeNode(NODE_SCREEN, nullptr));
    m_root->m_screen = &m_screen;
    m_texts = DefaultModelText;
    // Positions of new areas and the date of a new timer come only through m_random and m_now,
    // here seeded from random_device and read from the clock.
    m_random = [engine = std::mt19937(std::random_device{}())]() mutable { return uint32_t(engine()); };
    m_now = [] { return std::time(nullptr); };
}

QString ProgramTree::Text(const char* section, int key) const
{
    // An empty language text, or no language source at all, falls back to the built-in text.
    QString text = m_texts ? m_texts(QLatin1String(section), key) : QString();
    if (text.isEmpty())
        text = DefaultModelText(QLatin1String(section), key);
    return text;
}

TreeNode* ProgramTree::ProgramAt(int index) const
{
    // Programs are the root's children in order, so index 0 is the first one; an index out of
    // range gives null.
    if (index < 0 || index >= ProgramCount())
        return nullptr;
    return m_root->m_children[std::size_t(index)].get();
}

TreeNode* ProgramTree::ProgramOf(TreeNode* selection)
{
    if (!selection)
        return nullptr;
    if (selection->Kind() == NODE_PROGRAM)
        return selection;
    // For an area the program is its parent; the screen and null have none.
    if (selection->Kind() == NODE_AREA)
        return selection->Parent();
    return nullptr;
}

bool ProgramTree::Contains(const TreeNode* node) const
{
    // Walks up the parents: only a node whose chain ends at this tree's root counts, so nodes of
    // another tree are refused.
    for (const TreeNode* n = node; n; n = n->Parent())
        if (n == m_root.get())
            return true;
    return false;
}

QString ProgramTree::NewItemGuid() const
{
    return NewGuidString();
}

TreeNode* ProgramTree::AppendProgram(std::unique_ptr<ProgramRecord> program)
{
    auto node = std::unique_ptr<TreeNode>(new TreeNode(NODE_PROGRAM, m_root.get()));
    // The record is pointed at this tree's screen before its node is stored.
    program->Screen = &m_screen;
    node->m_program = std::move(program);
    m_root->m_children.push_back(std::move(node));
    return m_root->m_children.back().get();
}

TreeNode* ProgramTree::AppendArea(TreeNode* program, std::unique_ptr<AreaRecord> area)
{
    if (!program || program->Kind() != NODE_PROGRAM)
        return nullptr;
    auto node = std::unique_ptr<TreeNode>(new TreeNode(NODE_AREA, program));
    // The area record points to the record of the program that owns its node.
    area->Program = program->m_program.get();
    area->Screen = &m_screen;
    node->m_area = std::move(area);
    program->m_children.push_back(std::move(node));
    return program->m_children.back().get();
}

void ProgramTree::FixBackPointers(TreeNode& program)
{
    // Nodes moved from another tree still point to that tree's root and screen; this repoints the
    // program and each of its areas.
    program.m_parent = m_root.get();
    program.m_program->Screen = &m_screen;
    for (auto& area : program.m_children) {
        area->m_parent = &program;
        area->m_area->Program = program.m_program.get();
        area->m_area->Screen = &m_screen;
    }
}

void ProgramTree::TakeProgramsFrom(ProgramTree& other)
{
    // Programs are appended after the existing ones in their own order. The other tree is left
    // with no programs and no copied node, since its m_copied could only name nodes that have now
    // moved.
    for (auto& program : other.m_root->m_children) {
        m_root->m_children.push_back(std::move(program));
        FixBackPointers(*m_root->m_children.back());
    }
    other.m_root->m_children.clear();
    other.m_copied = nullptr;
}

TreeNode* ProgramTree::AddProgram()
{
    auto program = std::make_unique<ProgramRecord>();
    // Number and name follow the count: with two programs the new one is Number 3, named "Program
    // 3" with the built-in text.
    const int count = ProgramCount() + 1;
    program->Number = count;
    program->Name = FormatLangText(Text("DIALOG_VEXALO", 1018), count);
    return AppendProgram(std::move(program));
}

int ProgramTree::LargestAreaId(const TreeNode& program) const
{
    int largest = 0;
    // A program without areas gives 0, so its first area gets ID 1.
    for (const auto& area : program.m_children)
        largest = std::max(largest, area->m_area->ID);
    return largest;
}

TreeNode* ProgramTree::AddArea(TreeNode* selection, int type)
{
    TreeNode* program = ProgramOf(selection);
    if (!program || !Contains(program) || !IsKnownAreaType(type))
        return nullptr;

    // The count of areas of this type gives both the number in the new name and the ZOrder. With
    // two areas of type 4, the next one gets ZOrder 3 and, with the built-in text, the name "Clock
    // 3".
    int sameType = 0;
    for (const auto& area : program->m_children)
        if (area->m_area->Type == type)
            ++sameType;

    auto area = std::make_unique<AreaRecord>();
    // The ID is one past the program's largest, so a largest of 5 gives 6, and it is held at
    // INT32_MAX instead of overflowing.
    area->ID = LargestAreaId(*program) == INT32_MAX ? INT32_MAX : LargestAreaId(*program) + 1;
    area->Type = type;
    area->ZOrder = sameType + 1;
    if (type == AREA_TIME)
        area->Name = QStringLiteral("计时") + QString::number(sameType + 1);
    else
        area->Name = FormatLangText(Text("DIALOG_VEXALO", AreaNameKey(type)), sameType + 1);
    area->BorderWidth = 0;
    area->BorderColor = 0x00FF00;
    area->BackMode = 0;
    area->BackPosition = 0;
    area->BackColor = 0x010101;
    area->BackColor2 = 0xFF0000;
    area->IsTransparent = 1;
    area->PlayTime = 50;
    area->AlphaValue = 100;
    area->WaterBorderWidth = 0;
    area->ParticleValue = 0;
    area->ParticlePicIndex = 3;
    area->ParticleColor = 0x8241E2;

    // The single-line text area spans the screen width, 16 pixels high from the top-left corner.
    const int w = m_screen.Width;
    const int h = m_screen.Height;
    if (type == AREA_SINGLE_LINE_TEXT) {
        area->Left = 0;
        area->Top = 0;
        area->Right = w;
        area->Bottom = 16;
    } else {
        // Half the screen, its top-left corner in the top-left quarter. A screen under two
        // pixels has no room to place it: the corner stays at 0.
        const int halfW = std::max(w / 2, 0);
        const int halfH = std::max(h / 2, 0);
        // Example: a 128 × 64 screen gives a 64 × 32 area with its left edge in 0..63 and its top
        // in 0..31, so it never reaches past the screen's right or bottom edge.
        const int x = halfW > 0 ? int(m_random() % uint32_t(halfW)) : 0;
        const int y = halfH > 0 ? int(m_random() % uint32_t(halfH)) : 0;
        area->Left = x;
        area->Top = y;
        area->Right = x + halfW;
        area->Bottom = y + halfH;
    }

    // Its result is not checked here; a missing folder shows up as a failed write below.
    m_folder.EnsureFolders();
    area->Content = MakeEmptyContent(type);
    // The first item of a list is named with its number, 1; an area whose content file cannot
    // be written is not added.
    bool written = true;
    switch (type) {
    case AREA_SINGLE_LINE_TEXT: {
        // The content file holds the item's name as its text, so a new single-line area shows
        // "Text 1" with the built-in text.
        SingleLineTextItem item;
        item.Guid = NewItemGuid();
        item.FileName = FormatLangText(Text("DIALOG_VEXALO", 1028), 1);
        written = WriteFileAtomic(m_folder.ContentPath(item.Guid.q(), "txt"), Utf16TextFileBytes(item.FileName.q()));
        area->SingleLineItems()->push_back(item);
        break;
    }
    case AREA_MULTI_TEXT: {
        MultiTextItem item;
        item.Guid = NewItemGuid();
        item.FileName = FormatLangText(Text("DIALOG_VEXALO", 1027), 1);
        // A template that cannot be read, or one without the placeholder, gives empty bytes, which
        // count as a failed write.
        const QByteArray rtf = RichTextFileBytes(m_folder.RichTextTemplatePath(), item.FileName.q());
        written = !rtf.isEmpty() && WriteFileAtomic(m_folder.ContentPath(item.Guid.q(), "rtf"), rtf);
        area->MultiTextItems()->push_back(item);
        break;
    }
    case AREA_GRID: {
        GridItem item;
        item.Guid = NewItemGuid();
        item.FileName = FormatLangText(Text("DIALOG_VEXALO", 1051), 1);
        // The table file gets half the screen's width and height, the same halves used for the
        // area's rectangle.
        written = WriteDefaultTableFile(m_folder.ContentPath(item.Guid.q(), "qng"), w / 2, h / 2);
        area->GridItems()->push_back(item);
        break;
    }
    case AREA_TIME: {
        TimeRecord& timer = *area->Time();
        // The timer is set one day ahead of now in local time; tm_year counts from 1900 and tm_mon
        // from 0, hence the added 1900 and 1.
        const std::time_t target = m_now() + 86400;
        std::tm local{};
        localtime_r(&target, &local);
        timer.nYear = local.tm_year + 1900;
        timer.nMonth = local.tm_mon + 1;
        timer.nDay = local.tm_mday;
        timer.nHour = local.tm_hour;
        timer.nMinute = local.tm_min;
        timer.nSecond = local.tm_sec;
        // Only language number 1 sets this font name; any other language keeps the record's
        // default.
        if (m_languageNumber == 1)
            timer.ShowStrFont_FontName = u"宋体";
        break;
    }
    default:
        break;
    }
    // On a failed write the new area is dropped and the tree is left as it was.
    if (!written)
        return nullptr;
    return AppendArea(program, std::move(area));
}

void ProgramTree::CopyTreeNode(TreeNode* node)
{
    // Only the pointer is kept and nothing is copied until a paste, so a change made to the node
    // before pasting shows in the copy. Screen nodes and nodes of other trees are ignored.
    if (node && Contains(node) && node->Kind() != NODE_SCREEN)
        m_copied = node;
}

AreaContent ProgramTree::CopyContent(const AreaRecord& source)
{
    AreaContent content = source.Content;
    // Every copied item gets a new Guid; text, rich-text and table items take a copy of their
    // content file (an existing target is left as it is).
    auto renew = [&](auto* items, const char* ext) {
        if (!items)
            return;
        for (auto& item : *items) {
            const QString oldGuid = item.Guid.q();
            item.Guid = NewItemGuid();
            // The old Guid is used in a path only when it has the GUID form. File items get a new
            // Guid but no file, and a failed read or write leaves the copy without its file.
            if (ext && IsGuidText(oldGuid.toStdU16String())) {
                const QString from = m_folder.ContentPath(oldGuid, ext);
                const QString to = m_folder.ContentPath(item.Guid.q(), ext);
                QByteArray bytes;
                if (!QFile::exists(to) && ReadWholeFile(from, bytes))
                    WriteFileAtomic(to, bytes);
            }
        }
    };
    renew(std::get_if<ItemList<SingleLineTextItem>>(&content), "txt");
    renew(std::get_if<ItemList<MultiTextItem>>(&content), "rtf");
    renew(std::get_if<ItemList<FileItem>>(&content), nullptr);
    renew(std::get_if<ItemList<GridItem>>(&content), "qng");
    return content;
}

TreeNode* ProgramTree::DuplicateArea(TreeNode* targetProgram, const TreeNode* sourceArea)
{
    if (!targetProgram || targetProgram->Kind() != NODE_PROGRAM || !Contains(targetProgram) || !sourceArea ||
        sourceArea->Kind() != NODE_AREA)
        return nullptr;
    const AreaRecord& source = *sourceArea->m_area;
    // Every field is copied; the content is then copied deeply.
    auto area = std::make_unique<AreaRecord>(source);
    // As in AddArea, the new ID is one past the target's largest and is held at INT32_MAX.
    const int largest = LargestAreaId(*targetProgram);
    area->ID = largest == INT32_MAX ? INT32_MAX : largest + 1;
    // A copy is renamed only within its own program; pasted into another program, it keeps the
    // source's name.
    if (sourceArea->m_parent == targetProgram) {
        const std::u16string& base = source.Name.str();
        // Example: copying "Clock 1" where "Clock 1(2)" already exists tries "Clock 1(2)", finds
        // it taken, and names the copy "Clock 1(3)". The base is cut so that base and suffix
        // together fit kMaxLength.
        for (int n = 2;; ++n) {
            // A full name gives way to the number, so every candidate differs from the last.
            const std::u16string suffix = QStringLiteral("(%1)").arg(n).toStdU16String();
            const FixedText<64> candidate(CutUtf16(base, FixedText<64>::kMaxLength - suffix.size()) + suffix);
            const bool taken = std::any_of(targetProgram->m_children.begin(), targetProgram->m_children.end(),
                                           [&](const auto& a) { return a->m_area->Name == candidate; });
            if (!taken) {
                area->Name = candidate;
                break;
            }
        }
    }
    area->Content = CopyContent(source);
    return AppendArea(targetProgram, std::move(area));
}

TreeNode* ProgramTree::PasteTreeNode(TreeNode* selection)
{
    // The copied node must still be in this tree.
    if (!m_copied || !Contains(m_copied))
        return nullptr;
    if (m_copied->Kind() == NODE_PROGRAM) {
        const TreeNode* source = m_copied;
        auto program = std::make_unique<ProgramRecord>(*source->m_program);
        // The pasted program is appended last, with Number 0 and a copy of every field of the
        // source record.
        program->Number = 0;
        TreeNode* target = AppendProgram(std::move(program));
        // A whole program keeps its area IDs, so the mirrors inside it still name their sources.
        for (const auto& area : source->m_children) {
            // Each area is duplicated into the new program and then given back the source's ID,
            // replacing the one DuplicateArea chose.
            if (TreeNode* copy = DuplicateArea(target, area.get()))
                copy->m_area->ID = area->m_area->ID;
        }
        return target;
    }
    TreeNode* program = ProgramOf(selection);
    // With the screen selected, an area is pasted into the first program; with no program, nothing
    // is pasted.
    if (selection == m_root.get() && !m_root->m_children.empty())
        program = m_root->m_children.front().get();
    if (!program || !Contains(program))
        return nullptr;
    return DuplicateArea(program, m_copied);
}

bool ProgramTree::DeleteTreeNode(TreeNode* node)
{
    if (!node || node->Kind() == NODE_SCREEN || !Contains(node))
        return false;
    // The copied node is forgotten when it is the deleted node or one of the areas inside it.
    for (const TreeNode* n = m_copied; n; n = n->Parent())
        if (n == node) {
            m_copied = nullptr;
            break;
        }
    auto& siblings = node->m_parent->m_children;
    // Erasing the owning pointer destroys the node together with its children.
    siblings.erase(siblings.begin() + node->IndexInParent());
    return true;
}

void ProgramTree::ClearProgramTree()
{
    m_root->m_children.clear();
    m_copied = nullptr;
}

bool ProgramTree::MoveTreeNode(TreeNode* node, int newIndex)
{
    if (!node || node->Kind() == NODE_SCREEN || !Contains(node))
        return false;
    auto& siblings = node->m_parent->m_children;
    const int from = node->IndexInParent();
    // The index is held to the sibling range: with four siblings, 9 becomes 3 and -2 becomes 0.
    newIndex = std::clamp(newIndex, 0, int(siblings.size()) - 1);
    for (int i = std::min(from, newIndex); i <= std::max(from, newIndex); ++i)
        for (const TreeNode* n = m_copied; n && i != from; n = n->Parent())
            if (n == siblings[std::size_t(i)].get()) {
                m_copied = nullptr;
                break;
            }
    // The node is taken out before it is inserted, so newIndex counts positions among the
    // remaining siblings; moving index 0 to 3 of four places it last.
    auto owned = std::move(siblings[std::size_t(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + newIndex, std::move(owned));
    return true;
}

bool ProgramTree::RenameTreeNode(TreeNode* node, const QString& name)
{
    // The name is written to the record without a check here; the screen node cannot be renamed.
    if (!node || !Contains(node))
        return false;
    if (node->Kind() == NODE_PROGRAM) {
        node->m_program->Name = name;
        return true;
    }
    if (node->Kind() == NODE_AREA) {
        node->m_area->Name = name;
        return true;
    }
    return false;
}

// Fills `list` with one entry per program, in tree order; it returns false, with the list empty,
// when there are no programs.
bool BuildPlayList(const ProgramTree& tree, PlayList& list)
{
    list.clear();
    const TreeNode& root = tree.Root();
    if (root.Children().empty())
        return false;
    for (const auto& programNode : root.Children()) {
        PlayEntry entry;
        entry.Program = programNode->Program();
        // Each program's areas are added in three passes, each in tree order. Areas of type
        // AREA_FILE come first, then types 1, 2, 4, 6 and 7 and mirrors with a MirrorType above 0,
        // then mirrors with MirrorType 0. Example: [mirror with MirrorType 0, file area] becomes
        // [file area, mirror]. An area that matches none of the passes is not listed.
        for (const auto& a : programNode->Children())
            if (a->Area()->Type == AREA_FILE)
                entry.Areas.push_back(a->Area());
        for (const auto& a : programNode->Children()) {
            AreaRecord* area = a->Area();
            const int t = area->Type;
            const bool mirrorOfScreen = t == AREA_MIRROR && area->Mirror() && area->Mirror()->MirrorType > 0;
            if (t == 1 || t == 2 || t == 4 || t == 6 || t == 7 || mirrorOfScreen)
                entry.Areas.push_back(area);
        }
        for (const auto& a : programNode->Children()) {
            AreaRecord* area = a->Area();
            if (area->Type == AREA_MIRROR && area->Mirror() && area->Mirror()->MirrorType == 0)
                entry.Areas.push_back(area);
        }
        list.push_back(std::move(entry));
    }
    return true;
}

} // namespace vx
