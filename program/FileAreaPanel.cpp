/*
 * Holds the logic of the item-list panel for the list area under g_curNode, whose item vector
 * lives in the area's Content variant. m_rows keeps one display name per item at the same index,
 * so every command changes the content vector and m_rows in step. OnRefreshPanel rebuilds m_rows
 * and selects the first row. SelectRow loads the attribute controls and previews or renders
 * according to the area type. Edits end with Modified, which clears g_projectSaved, and Changed,
 * which notifies the view. The render methods stop the output window, redraw the item's page cache
 * when forced or stale, and then play the area at the selected index.
 */
#include "program/FileAreaPanel.h"

#include "platform/ini/LangText.h"
#include "platform/sys/FileUtil.h"
#include "platform/sys/Guid.h"
#include "platform/sys/MediaKind.h"
#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"
#include "program/ModelWalks.h"
#include "program/PageRendererInterface.h"
#include "program/PanelMessages.h"
#include "program/RtfEditRules.h"
#include "program/TableFile.h"

#include <QFile>

#include <algorithm>

namespace vx {

namespace {

// Language-text section that Text() reads its strings from.
const QString kSection = QStringLiteral("DIALOG_FILEAREA");

// The filter of the add-files dialog.
const QString kMediaFilter = QStringLiteral(
    "所有支持文件(*.*)|*.txt;*.rtf;*.doc;*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff;*.avi;*.wmv;*.asf;*.mp4;*.rmvb;"
    "*.rm;*.mov;*.mkv;*.mpeg;*.mpg;*.vob;*.flv;*.dat;*.mp3;*.wma;*.swf|文本文件(*.txt;*.rtf)|*.txt;*.rtf|MS "
    "Ruzuvi文件(*.doc)|"
    "*.doc|图片文件(*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff)|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff|视频文件(*"
    ".avi;"
    "*.wmv;*.asf;*.mp4;*.rmvb;*.rm;*.mov;*.mkv;*.mpeg;*.mpg;*.flv;*.vob;*.dat)|*.avi;*.wmv;*.asf;*.mp4;*.rmvb;*.rm;*."
    "mov;"
    "*.mkv;*.mpeg;*.flv;*.mpg;*.vob;*.dat;*.mp3|Flash动画文件(*.swf)|*.swf|音频文件(*.mp3;*.wma)|*.mp3;*.wma||");

// Upper bound, in characters, for item names: generated and edited names are cut to it, and longer
// file paths are refused.
constexpr int kMaxName = 259;
// Default Color1 to Color6 for new single-line and rich-text items, in that order, as applied by
// SetColours.
const Colour kDefaultColours[6] = {0x0000FF, 0xFFFF00, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF};

// Copies c[0] to c[5] into Color1 to Color6, so index i of the array is field Color(i+1).
template <class T>
void SetColours(T& item, const Colour (&c)[6])
{
    item.Color1 = c[0];
    item.Color2 = c[1];
    item.Color3 = c[2];
    item.Color4 = c[3];
    item.Color5 = c[4];
    item.Color6 = c[5];
}

// Maps 0 to 5 onto Color1 to Color6 and returns null outside that range; SetStyleColour checks the
// range first, so its dereference always gets a field.
template <class T>
Colour* ColourField(T& item, int which)
{
    Colour* fields[6] = {&item.Color1, &item.Color2, &item.Color3, &item.Color4, &item.Color5, &item.Color6};
    return which >= 0 && which < 6 ? fields[which] : nullptr;
}

// The assignment goes through a TransitionFields reference, so only that base part of the item is
// copied and the rest of `d` is left as it was.
void CopyEffects(TransitionFields& d, const TransitionFields& s)
{
    d = s;
}

// Copies the ColourStyleFields base part of `s` into `d`, then also StyleColor, which is assigned
// on its own.
template <class D, class S>
void CopyColourStyle(D& d, const S& s)
{
    static_cast<ColourStyleFields&>(d) = s;
    d.StyleColor = s.StyleColor;
}

// Copies the six font fields only; other attributes are untouched.
template <class D, class S>
void CopyFont(D& d, const S& s)
{
    d.FontName = s.FontName;
    d.FontSize = s.FontSize;
    d.Bold = s.Bold;
    d.UnderLine = s.UnderLine;
    d.Italic = s.Italic;
    d.FontColor = s.FontColor;
}

// Deleting a file that is already gone is not an error; missing files are skipped silently.
void RemoveIfPresent(const QString& path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

} // namespace

// `services` is held by reference, so it must outlive the panel; the folder is moved in.
FileAreaPanel::FileAreaPanel(PanelServices& services, ProgramFolder folder)
    : m_services(services), m_folder(std::move(folder))
{}

// Null unless the current node is an area node; every method fetches it again instead of keeping
// it, because g_curNode can change between calls.
AreaRecord* FileAreaPanel::Area() const
{
    return g_curNode && g_curNode->Kind() == NODE_AREA ? g_curNode->Area() : nullptr;
}

// The output window of the area's screen, or null when there is no area or no screen.
HWND FileAreaPanel::OutputWnd() const
{
    const AreaRecord* a = Area();
    return a && a->Screen ? reinterpret_cast<HWND>(a->Screen->OutputWnd) : nullptr;
}

// Does nothing when there is no output window, so previews are skipped rather than failing.
void FileAreaPanel::SendOutput(OutputMode mode, LPARAM item) const
{
    if (HWND out = OutputWnd())
        SendMessage(out, WM_SET_OUTPUT_MODE, mode, item);
}

// The view callback is optional; with none set, change notices are dropped.
void FileAreaPanel::Changed()
{
    if (m_changed)
        m_changed();
}

// Marks the project as unsaved; nothing here sets the flag back.
void FileAreaPanel::Modified()
{
    g_projectSaved = 0;
}

// Looks up `key` in this panel's language section.
QString FileAreaPanel::Text(int key) const
{
    return LoadLangText(g_langText, kSection, key);
}

// Counts the items of whichever content alternative the area holds; an alternative with no size()
// counts as 0, so the bounds checks built on it then reject every index.
int FileAreaPanel::ItemCount() const
{
    const AreaRecord* a = Area();
    if (!a)
        return 0;
    return std::visit(
        [](const auto& c) -> int {
            if constexpr (requires { c.size(); })
                return int(c.size());
            else
                return 0;
        },
        a->Content);
}

// Always returns 0. For WM_ITEM_EDITED, wParam 0 means a rich-text item, which is rendered with
// force; any other value renders the grid item with 0, which also forces it, because only 1 limits
// rendering to a stale cache.
LRESULT FileAreaPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_REFRESH_PANEL:
        OnRefreshPanel();
        break;
    case WM_RENDER_TEXT_ITEM:
        OnRenderTextItem(wParam);
        break;
    case WM_RENDER_ITEM:
        OnRenderItem();
        break;
    case WM_RENDER_GRID_ITEM:
        OnRenderGridItem(wParam);
        break;
    case WM_ITEM_EDITED:
        if (wParam == 0)
            RenderRichTextItem(true);
        else
            OnRenderGridItem(0);
        break;
    default:
        break;
    }
    return 0;
}

// Returns empty for a row out of range. File items give their stored file path. Other items give a
// content path built from their Guid and the type's extension.
QString FileAreaPanel::RowIconFile(int row) const
{
    const AreaRecord* a = Area();
    if (!a || row < 0 || row >= ItemCount())
        return {};
    if (const auto* files = a->FileItems())
        return (*files)[size_t(row)].FileName.q();
    if (a->Type == AREA_GRID)
        return m_folder.Root() + QStringLiteral("Data/temp.xls");
    // May be null for an area type with no content extension, in which case the row gets no file.
    const char* ext = ContentExtension(a->Type);
    return std::visit(
        [&](const auto& c) -> QString {
            if constexpr (requires { c[0].Guid; })
                return ext ? m_folder.ContentPath(c[size_t(row)].Guid.q(), ext) : QString();
            else
                return {};
        },
        a->Content);
}

// ---------------------------------------------------------------------------------------------
// Refresh and selection

void FileAreaPanel::OnRefreshPanel()
{
    // Both indices are reset to -1 so that the later SelectRow(0) differs from m_curItem and
    // really loads and previews the row.
    m_rows.clear();
    m_selected = -1;
    m_curItem = -1;
    AreaRecord* a = Area();
    if (a)
        std::visit(
            [this](const auto& c) {
                // Only content alternatives that have both size() and a FileName on their elements
                // give rows; any other alternative leaves the list empty.
                if constexpr (requires {
                                  c.size();
                                  c[0].FileName;
                              })
                    for (const auto& it : c)
                        m_rows.push_back(it.FileName.q());
            },
            a->Content);
    // The control state is rebuilt from scratch. Single-line areas show the text attributes and
    // rotation even before a row is chosen.
    m_controls.attributeMode = 0;
    m_controls.rotationShown = false;
    m_controls.colourPickersShown = 0;
    m_controls.styleColourShown = false;
    if (a && a->Type == AREA_SINGLE_LINE_TEXT) {
        m_controls.attributeMode = 1;
        m_controls.rotationShown = true;
    }
    // Changed runs even when the list is empty so the view clears; with rows, SelectRow has
    // already called it once.
    if (!m_rows.empty())
        SelectRow(0);
    Changed();
}

// Exactly one of `line` and `file` is expected; with both null only the visibility flags are
// recomputed. Only single-line items carry a rotation. When ColorButtonsOfStyle returns a negative
// value, the previous picker count is kept. The style colour is shown only for word styles 1 to 3.
void FileAreaPanel::LoadAttributes(const SingleLineTextItem* line, const FileItem* file)
{
    FileAreaControls& c = m_controls;
    auto load = [&c](const auto& it) {
        c.fontName = it.FontName.q();
        c.fontSize = QString::number(it.FontSize);
        c.bold = it.Bold;
        c.underLine = it.UnderLine;
        c.italic = it.Italic;
        c.fontColor = it.FontColor;
        c.colorStyle = it.ColorStyle;
        c.colours[0] = it.Color1;
        c.colours[1] = it.Color2;
        c.colours[2] = it.Color3;
        c.colours[3] = it.Color4;
        c.colours[4] = it.Color5;
        c.colours[5] = it.Color6;
        c.wordStyle = it.WordStyle;
        c.styleColor = it.StyleColor;
    };
    if (line) {
        load(*line);
        c.rotation = line->RotateValue;
    } else if (file) {
        load(*file);
    }
    c.attributeMode = 1;
    const int shown = ColorButtonsOfStyle(c.colorStyle);
    if (shown >= 0)
        c.colourPickersShown = shown;
    c.styleColourShown = c.wordStyle >= 1 && c.wordStyle <= 3;
}

// A row past the end becomes -1, meaning none. Choosing the current item again, for example
// clicking row 2 while m_curItem is 2, only refreshes the view and sends nothing to the effect
// window or the preview.
void FileAreaPanel::SelectRow(int row)
{
    if (row >= int(m_rows.size()))
        row = -1;
    m_selected = row;
    const int s = row;
    if (s == m_curItem) {
        Changed();
        return;
    }
    m_curItem = s;
    // The effect window is told the new index, including -1, before anything is loaded.
    if (g_effectWnd)
        SendMessage(g_effectWnd, WM_REFRESH_PANEL, WPARAM(intptr_t(s)), 0);
    AreaRecord* a = Area();
    // With no selection or no area, the attribute controls are hidden.
    if (s < 0 || !a) {
        m_controls.attributeMode = 0;
        Changed();
        return;
    }
    switch (a->Type) {
    case AREA_SINGLE_LINE_TEXT:
        // Argument 1 renders only when the page cache is stale, so a plain selection does not
        // redraw an up-to-date cache.
        LoadAttributes(&(*a->SingleLineItems())[size_t(s)], nullptr);
        Changed();
        OnRenderTextItem(1);
        break;
    case AREA_MULTI_TEXT:
        m_controls.attributeMode = 0;
        Changed();
        RenderRichTextItem(false);
        break;
    case AREA_FILE: {
        // The kind is taken from the row text, which is the file item's path. Text files show the
        // attributes and render. RTF and Word files render without attributes. Every other kind is
        // only played.
        const int kind = GetMediaKind(m_rows[size_t(s)]);
        if (kind == MEDIA_TEXT) {
            LoadAttributes(nullptr, &(*a->FileItems())[size_t(s)]);
            Changed();
            RenderFileItem(false);
        } else if (kind == MEDIA_RTF || kind == MEDIA_WORD) {
            m_controls.attributeMode = 0;
            Changed();
            RenderFileItem(false);
        } else {
            m_controls.attributeMode = 0;
            Changed();
            SendOutput(OUTPUT_PLAY_AREA, s);
        }
        break;
    }
    case AREA_GRID:
        m_controls.attributeMode = 0;
        Changed();
        OnRenderGridItem(1);
        break;
    default:
        Changed();
        break;
    }
}

void FileAreaPanel::SelectAndShow(int row)
{
    SelectRow(row);
}

// ---------------------------------------------------------------------------------------------
// Commands

void FileAreaPanel::AddItem()
{
    // The default name is a language text filled with the next number: with 3 items, the new item
    // gets 4. The name is cut to kMaxName.
    AreaRecord* a = Area();
    if (!a)
        return;
    const int n = ItemCount();
    const QString name = FormatLangText(Text(a->Type == AREA_SINGLE_LINE_TEXT ? 1016
                                                 : a->Type == AREA_MULTI_TEXT ? 1015
                                                                              : 1019),
                                        n + 1)
                             .left(kMaxName);
    // Error box shown when a content file cannot be written; the item is then not added.
    auto failed = [this] {
        if (m_services.messageBox)
            m_services.messageBox(Text(1030), Text(1014), MB_OK | MB_ICONERROR);
    };
    // The content folders must exist before any content file is written below.
    m_folder.EnsureFolders();
    switch (a->Type) {
    case AREA_SINGLE_LINE_TEXT: {
        SingleLineTextItem it;
        it.FileName = name;
        it.Guid = NewGuidString();
        it.FontName = u"Arial";
        it.FontSize = 12;
        it.FontColor = 0xFFFFFF;
        it.StyleColor = 0x0000FF;
        SetColours(it, kDefaultColours);
        it.StepPixel = 1.0f;
        it.StopType = 1;
        it.PlayCount = 1;
        it.LeftMoveTime = 50;
        it.IsLeftMove = 1;
        it.InStyle = 1;
        it.InTime = 5;
        it.DelayTime = 50;
        it.OutTime = 0;
        it.FileType = MEDIA_TEXT;
        // The item is kept only with its content file.
        if (!WriteFileAtomic(m_folder.ContentPath(it.Guid.q(), "txt"), Utf16TextFileBytes(it.FileName.q()))) {
            failed();
            return;
        }
        // The new item is appended to the content and to m_rows at the same index, selected, and
        // then opened in its editor at once.
        a->SingleLineItems()->push_back(it);
        m_rows.push_back(it.FileName.q());
        SelectRow(int(m_rows.size()) - 1);
        EditItem();
        Modified();
        break;
    }
    case AREA_MULTI_TEXT: {
        MultiTextItem it;
        it.FileName = name;
        it.Guid = NewGuidString();
        it.StyleColor = 0x00FF00;
        SetColours(it, kDefaultColours);
        it.InStyle = 1;
        it.InTime = 5;
        it.DelayTime = 50;
        it.OutTime = 0;
        it.Playtime = 55;
        it.FileType = MEDIA_RTF;
        // Starts from the rich-text template; an empty result, such as a missing template, falls
        // back to the built-in default bytes.
        QByteArray rtf = RichTextFileBytes(m_folder.RichTextTemplatePath(), it.FileName.q());
        if (rtf.isEmpty())
            rtf = DefaultRichTextBytes(it.FileName.q());
        if (!WriteFileAtomic(m_folder.ContentPath(it.Guid.q(), "rtf"), rtf)) {
            failed();
            return;
        }
        a->MultiTextItems()->push_back(it);
        m_rows.push_back(it.FileName.q());
        SelectRow(int(m_rows.size()) - 1);
        EditItem();
        Modified();
        break;
    }
    case AREA_FILE: {
        // No file service or a cancelled dialog gives no paths, and then nothing changes.
        const QStringList paths = m_services.openFiles ? m_services.openFiles(kMediaFilter) : QStringList();
        if (paths.isEmpty())
            return;
        bool added = false;
        for (const QString& path : paths) {
            // A path is kept as it is: one longer than the item's field is refused, not cut.
            if (path.size() > kMaxName) {
                if (m_services.messageBox)
                    m_services.messageBox(QStringLiteral("\"%1\"\n%2").arg(path, Text(1031)), Text(1014),
                                          MB_OK | MB_ICONERROR);
                continue;
            }
            // Each accepted path becomes a file item with its own new Guid and the default timing
            // below.
            FileItem it = MakeFileItem(path, NewGuidString());
            it.InStyle = 1;
            it.DelayStyle = 0;
            it.OutStyle = 0;
            it.InTime = 5;
            it.DelayTime = 50;
            it.OutTime = 0;
            it.Playtime = 55;
            // Video files are probed only when a probe service exists; without one they keep the
            // defaults.
            if (it.FileType == MEDIA_VIDEO && m_services.probeMedia) {
                const MediaProbe probe = m_services.probeMedia(path);
                if (!probe.opened) {
                    if (m_services.messageBox)
                        m_services.messageBox(QStringLiteral("\"%1\"\n%2").arg(path, Text(1013)), Text(1014),
                                              MB_OK | MB_ICONERROR);
                    continue;
                }
                // A known length sets the stay to the length minus 5, floored at 0, and removes
                // the entry effect. For example, 120 gives 115, and 3 gives 0.
                if (probe.duration && *probe.duration >= 0) {
                    it.DelayTime = std::max(0, *probe.duration - 5);
                    it.InStyle = 0;
                    it.InTime = 0;
                } else if (m_services.messageBox) {
                    // A file that plays but states no length keeps the default stay, which need
                    // not be its length: the operator is told.
                    m_services.messageBox(
                        QStringLiteral("\"%1\"\n%2").arg(path, FormatLangText(Text(1035), it.DelayTime / 10)),
                        Text(1014), MB_OK | MB_ICONWARNING);
                }
            }
            // Text files start with no word style.
            if (it.FileType == MEDIA_TEXT)
                it.WordStyle = 0;
            a->FileItems()->push_back(it);
            m_rows.push_back(it.FileName.q());
            added = true;
        }
        // Only the last added file is selected, and only if at least one was added. Changed runs
        // either way, because refused paths leave the list unchanged.
        if (added) {
            SelectRow(int(m_rows.size()) - 1);
            Modified();
        }
        Changed();
        break;
    }
    // The table's content file is created at the area's size before the item is added.
    case AREA_GRID: {
        GridItem it;
        it.FileName = name;
        it.Guid = NewGuidString();
        it.IsShowCaption = 0;
        it.IsFixedColumns = 0;
        it.LineWidth = 1;
        it.LineColor = 0x8241E2;
        it.PageCount = 1;
        it.FileType = 6;
        if (!WriteDefaultTableFile(m_folder.ContentPath(it.Guid.q(), "qng"), a->Width(), a->Height())) {
            failed();
            return;
        }
        a->GridItems()->push_back(it);
        m_rows.push_back(it.FileName.q());
        SelectRow(int(m_rows.size()) - 1);
        EditItem();
        Modified();
        break;
    }
    default:
        break;
    }
}

// Acts on m_selected. After each editor returns, the area is fetched again and the index checked
// again before it is used, so a changed node or a shrunk list stops the update instead of indexing
// stale data.
void FileAreaPanel::EditItem()
{
    const int s = m_selected;
    AreaRecord* a = Area();
    if (!a || s < 0 || s >= ItemCount())
        return;
    switch (a->Type) {
    case AREA_SINGLE_LINE_TEXT: {
        auto& it = (*a->SingleLineItems())[size_t(s)];
        if (!m_services.editText)
            return;
        // A null result means the edit produced no name, and the item is left as it was.
        const auto name = m_services.editText(m_folder.ContentPath(it.Guid.q(), "txt"), it.FileName.q());
        a = Area();
        if (!name || !a || s >= ItemCount())
            return;
        auto& after = (*a->SingleLineItems())[size_t(s)];
        after.FileName = name->left(kMaxName);
        m_rows[size_t(s)] = after.FileName.q();
        Changed();
        OnRenderTextItem(0);
        Modified();
        break;
    }
    case AREA_MULTI_TEXT: {
        auto& it = (*a->MultiTextItems())[size_t(s)];
        if (!m_services.editRichText)
            return;
        // The returned name is always written back, cut to kMaxName, and the item is then rendered
        // with force.
        const QString name = m_services.editRichText(it, m_folder.ContentPath(it.Guid.q(), "rtf"), it.FileName.q(),
                                                     a->Width(), a->Height(), m_self);
        a = Area();
        if (!a || s >= ItemCount())
            return;
        auto& after = (*a->MultiTextItems())[size_t(s)];
        after.FileName = name.left(kMaxName);
        m_rows[size_t(s)] = after.FileName.q();
        Changed();
        RenderRichTextItem(true);
        Modified();
        break;
    }
    // File items are opened in the shell by their path; nothing is re-rendered or marked modified.
    case AREA_FILE:
        if (m_services.openWithShell)
            m_services.openWithShell((*a->FileItems())[size_t(s)].FileName.q());
        break;
    case AREA_GRID: {
        if (!m_services.editGrid)
            return;
        // The row text is read again from the item's FileName after the editor returns.
        m_services.editGrid((*a->GridItems())[size_t(s)], a->Width(), a->Height(), m_self);
        a = Area();
        if (!a || s >= ItemCount())
            return;
        m_rows[size_t(s)] = (*a->GridItems())[size_t(s)].FileName.q();
        Changed();
        OnRenderGridItem(0);
        Modified();
        break;
    }
    default:
        break;
    }
}

// Only content alternatives whose items have a Guid are handled. For each area type this removes
// the content file and the page cache. For file items, only Word files have a converted RTF, and
// only types from MEDIA_TEXT to MEDIA_WORD have a page cache; the user's original file is never
// deleted.
void FileAreaPanel::DeleteItemFiles(const AreaRecord& a, int index) const
{
    std::visit(
        [&](const auto& c) {
            if constexpr (requires { c[0].Guid; }) {
                const auto& it = c[size_t(index)];
                const QString guid = it.Guid.q();
                // Only Guid texts name files: nothing outside UserData and Temp is touched.
                if (!IsGuidText(it.Guid.str()))
                    return;
                switch (a.Type) {
                case AREA_SINGLE_LINE_TEXT:
                    RemoveIfPresent(m_folder.ContentPath(guid, "txt"));
                    RemoveIfPresent(m_folder.PakPath(guid));
                    break;
                case AREA_MULTI_TEXT:
                    RemoveIfPresent(m_folder.ContentPath(guid, "rtf"));
                    RemoveIfPresent(m_folder.PakPath(guid));
                    break;
                case AREA_GRID:
                    RemoveIfPresent(m_folder.ContentPath(guid, "qng"));
                    RemoveIfPresent(m_folder.PakPath(guid));
                    break;
                case AREA_FILE: {
                    const int type = it.FileType;
                    if (type == MEDIA_WORD)
                        RemoveIfPresent(m_folder.ContentPath(guid, "rtf"));
                    if (type >= MEDIA_TEXT && type <= MEDIA_WORD)
                        RemoveIfPresent(m_folder.PakPath(guid));
                    break;
                }
                default:
                    break;
                }
            }
        },
        a.Content);
}

// The preview is cleared first, and the item's files are deleted before it is erased, because
// DeleteItemFiles reads its Guid.
void FileAreaPanel::DeleteItem()
{
    const int s = m_selected;
    AreaRecord* a = Area();
    if (!a || s < 0 || s >= ItemCount())
        return;
    SendOutput(OUTPUT_PLAY_AREA, kNoItemChosen);
    DeleteItemFiles(*a, s);
    std::visit(
        [s](auto& c) {
            if constexpr (requires { c.erase(c.begin()); })
                c.erase(c.begin() + s);
        },
        a->Content);
    // Resetting both indices to -1 makes the following SelectRow load the new row. Deleting row 2
    // selects row 1, and deleting row 0 selects the new row 0 if any rows remain.
    m_rows.erase(m_rows.begin() + s);
    m_curItem = -1;
    m_selected = -1;
    if (s > 0)
        SelectRow(s - 1);
    else if (!m_rows.empty())
        SelectRow(0);
    Modified();
    Changed();
}

// Asks for confirmation only when rows exist and a message box service is set; without that
// service, the list is cleared without asking.
void FileAreaPanel::ClearItems()
{
    AreaRecord* a = Area();
    if (!a)
        return;
    if (!m_rows.empty() && m_services.messageBox &&
        m_services.messageBox(Text(1018), LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), 1021),
                              MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    SendOutput(OUTPUT_PLAY_AREA, kNoItemChosen);
    const int n = ItemCount();
    // Files are removed for every index before the vector is cleared, while the Guids can still be
    // read.
    for (int i = 0; i < n; ++i)
        DeleteItemFiles(*a, i);
    std::visit(
        [](auto& c) {
            if constexpr (requires { c.clear(); })
                c.clear();
        },
        a->Content);
    m_rows.clear();
    m_curItem = -1;
    m_selected = -1;
    // Single-line areas keep their attribute mode, as set by OnRefreshPanel; other area types hide
    // the controls.
    m_controls.attributeMode = a->Type == AREA_SINGLE_LINE_TEXT ? m_controls.attributeMode : 0;
    Modified();
    Changed();
}

// The top row, no selection or a stale index does nothing. The erase test picks the vector-like
// content alternatives, where the two items are swapped along with their rows.
void FileAreaPanel::MoveItemUp()
{
    const int s = m_selected;
    AreaRecord* a = Area();
    if (!a || s <= 0 || s >= int(m_rows.size()))
        return;
    std::visit(
        [s](auto& c) {
            if constexpr (requires { c.erase(c.begin()); })
                std::swap(c[size_t(s)], c[size_t(s - 1)]);
        },
        a->Content);
    std::swap(m_rows[size_t(s)], m_rows[size_t(s - 1)]);
    m_selected = m_curItem = s - 1;
    // The effect panel and the preview follow the item to its new place.
    if (g_effectWnd)
        SendMessage(g_effectWnd, WM_REFRESH_PANEL, WPARAM(m_curItem), 0);
    SendOutput(OUTPUT_PLAY_AREA, m_curItem);
    Modified();
    Changed();
}

// The last row cannot move down: with 3 rows, s = 2 fails the s < 2 test.
void FileAreaPanel::MoveItemDown()
{
    const int s = m_selected;
    AreaRecord* a = Area();
    if (!a || s < 0 || s >= int(m_rows.size()) - 1)
        return;
    std::visit(
        [s](auto& c) {
            if constexpr (requires { c.erase(c.begin()); })
                std::swap(c[size_t(s)], c[size_t(s + 1)]);
        },
        a->Content);
    std::swap(m_rows[size_t(s)], m_rows[size_t(s + 1)]);
    m_selected = m_curItem = s + 1;
    if (g_effectWnd)
        SendMessage(g_effectWnd, WM_REFRESH_PANEL, WPARAM(m_curItem), 0);
    SendOutput(OUTPUT_PLAY_AREA, m_curItem);
    Modified();
    Changed();
}

// Copies the selected item's attributes onto every other item of the same FileType in the area,
// re-rendering each receiver when a renderer exists.
void FileAreaPanel::ApplyToAll()
{
    const int s = m_selected;
    AreaRecord* a = Area();
    if (!a || s < 0 || s >= ItemCount())
        return;
    IPageRenderer* r = m_services.renderer;
    const int w = a->Width(), h = a->Height();
    if (auto* items = a->SingleLineItems()) {
        // The source is copied by value because the loop writes into the same vector.
        const SingleLineTextItem src = (*items)[size_t(s)];
        for (size_t i = 0; i < items->size(); ++i) {
            auto& d = (*items)[i];
            if (int(i) == s || d.FileType != src.FileType)
                continue;
            CopyFont(d, src);
            CopyColourStyle(d, src);
            d.WordStyle = src.WordStyle;
            d.StepPixel = src.StepPixel;
            d.StopType = src.StopType;
            d.PlayCount = src.PlayCount;
            d.IsContinue = src.IsContinue;
            d.LeftMoveTime = src.LeftMoveTime;
            d.IsLeftMove = src.IsLeftMove;
            CopyEffects(d, src);
            Modified();
            if (r)
                RenderItemPages(d, *a, *r);
        }
    } else if (auto* items = a->MultiTextItems()) {
        const MultiTextItem src = (*items)[size_t(s)];
        // Rich-text pages are drawn over the area's key colour, as in RenderRichTextItem.
        const Colour key = AreaKeyColour(*a);
        for (size_t i = 0; i < items->size(); ++i) {
            auto& d = (*items)[i];
            if (int(i) == s || d.FileType != src.FileType)
                continue;
            CopyEffects(d, src);
            CopyColourStyle(d, src);
            Modified();
            // The text effect colour is drawn into the pages: render the receiver again.
            if (r) {
                const QString guid = d.Guid.q();
                d.PageCount =
                    r->RenderRtfToPages(m_folder.ContentPath(guid, "rtf"), m_folder.PakPath(guid), w, h, d.IsVertical,
                                        key, d.WordStyle, d.StyleColor, d.ColorStyle, d.RotateValue);
            }
        }
    } else if (auto* items = a->FileItems()) {
        // Sources that are video, page-cache or unknown files copy nothing. Image and other
        // sources copy only the effects. Text and RTF sources also copy the colour style and word
        // style, and text sources also copy the font.
        const FileItem src = (*items)[size_t(s)];
        if (src.FileType == MEDIA_VIDEO || src.FileType == MEDIA_PAK || src.FileType == MEDIA_UNKNOWN)
            return;
        for (size_t i = 0; i < items->size(); ++i) {
            auto& d = (*items)[i];
            if (int(i) == s || d.FileType != src.FileType)
                continue;
            CopyEffects(d, src);
            if (src.FileType == MEDIA_TEXT || src.FileType == MEDIA_RTF) {
                CopyColourStyle(d, src);
                d.WordStyle = src.WordStyle;
            }
            if (src.FileType == MEDIA_TEXT)
                CopyFont(d, src);
            Modified();
            if (!r)
                continue;
            // Only text and RTF receivers are redrawn; RTF is rendered straight from the item's
            // own file path over the area background.
            if (src.FileType == MEDIA_TEXT) {
                RenderItemPages(d, *a, *r);
            } else if (src.FileType == MEDIA_RTF) {
                d.PageCount = r->RenderRtfToPages(d.FileName.q(), m_folder.PakPath(d.Guid.q()), w, h, d.IsVertical,
                                                  a->BackColor, d.WordStyle, d.StyleColor, d.ColorStyle, 0);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Attribute edits

template <class F>
void FileAreaPanel::EditAttributes(F f, bool rerender)
{
    // The edit applies only to a single-line item or to a text file item; other selections are
    // ignored. `f` returns whether it changed anything, and only then is the project marked
    // modified and the item re-rendered, or the preview restarted.
    const int s = m_selected;
    AreaRecord* a = Area();
    if (!a || s < 0 || s >= ItemCount())
        return;
    bool changed = false;
    if (auto* items = a->SingleLineItems())
        changed = f((*items)[size_t(s)]);
    else if (auto* files = a->FileItems(); files && (*files)[size_t(s)].FileType == MEDIA_TEXT)
        changed = f((*files)[size_t(s)]);
    else
        return;
    if (!changed)
        return;
    Modified();
    if (rerender)
        ReRender();
    else
        RestartPreview();
    Changed();
}

// Forced redraw of the selected item, used for attributes that change the pages' look.
void FileAreaPanel::ReRender()
{
    const AreaRecord* a = Area();
    if (!a)
        return;
    if (a->Type == AREA_SINGLE_LINE_TEXT)
        OnRenderTextItem(0);
    else if (a->Type == AREA_FILE)
        RenderFileItem(true);
}

// Replays the selected item without redrawing its pages, which is enough for colour-style and
// colour-picker edits.
void FileAreaPanel::RestartPreview()
{
    SendOutput(OUTPUT_PLAY_AREA, m_selected);
}

// The control keeps the full text. The face is cut to 31 characters before comparing, so choosing
// the same face again causes no redraw.
void FileAreaPanel::SetFontName(const QString& face)
{
    m_controls.fontName = face;
    EditAttributes(
        [&](auto& it) {
            if (it.FontName.q() == face.left(31))
                return false;
            it.FontName = face.left(31);
            return true;
        },
        true);
}

// The control keeps whatever was typed. Only a whole number such as "12" or " 12 " reaches the
// item; "0", "abc" or a value above kMaxFontSize leave it unchanged.
void FileAreaPanel::SetFontSizeText(const QString& text)
{
    m_controls.fontSize = text;
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // A size the renderers can draw: above 0 and bounded.
    if (!ok || size <= 0 || size > kMaxFontSize)
        return;
    EditAttributes(
        [&](auto& it) {
            it.FontSize = size;
            return true;
        },
        true);
}

// Always counts as a change, so choosing the current value still forces a redraw; the same holds
// for underline and italic.
void FileAreaPanel::SetBold(bool on)
{
    m_controls.bold = on;
    EditAttributes(
        [&](auto& it) {
            it.Bold = on;
            return true;
        },
        true);
}

void FileAreaPanel::SetUnderLine(bool on)
{
    m_controls.underLine = on;
    EditAttributes(
        [&](auto& it) {
            it.UnderLine = on;
            return true;
        },
        true);
}

void FileAreaPanel::SetItalic(bool on)
{
    m_controls.italic = on;
    EditAttributes(
        [&](auto& it) {
            it.Italic = on;
            return true;
        },
        true);
}

void FileAreaPanel::SetFontColor(Colour colour)
{
    m_controls.fontColor = colour;
    EditAttributes(
        [&](auto& it) {
            if (it.FontColor == colour)
                return false;
            it.FontColor = colour;
            return true;
        },
        true);
}

// The picker count changes even when no item takes the style, so Changed runs again after
// EditAttributes, which returns early in that case.
void FileAreaPanel::SetColorStyle(int index)
{
    m_controls.colorStyle = index;
    const int shown = ColorButtonsOfStyle(index);
    if (shown >= 0)
        m_controls.colourPickersShown = shown;
    EditAttributes(
        [&](auto& it) {
            if (it.ColorStyle == index)
                return false;
            it.ColorStyle = index;
            return true;
        },
        false);
    Changed();
}

void FileAreaPanel::SetStyleColour(int which, Colour colour)
{
    // The range check keeps ColourField from returning null.
    if (which < 0 || which > 5)
        return;
    m_controls.colours[which] = colour;
    EditAttributes(
        [&](auto& it) {
            Colour* field = ColourField(it, which);
            if (*field == colour)
                return false;
            *field = colour;
            return true;
        },
        false);
}

// The style colour control is shown only for word styles 1 to 3. Changed runs again for the same
// reason as in SetColorStyle.
void FileAreaPanel::SetWordStyle(int index)
{
    m_controls.wordStyle = index;
    m_controls.styleColourShown = index >= 1 && index <= 3;
    EditAttributes(
        [&](auto& it) {
            if (it.WordStyle == index)
                return false;
            it.WordStyle = index;
            return true;
        },
        true);
    Changed();
}

void FileAreaPanel::SetStyleColor(Colour colour)
{
    m_controls.styleColor = colour;
    EditAttributes(
        [&](auto& it) {
            if (it.StyleColor == colour)
                return false;
            it.StyleColor = colour;
            return true;
        },
        true);
}

// The control keeps the value in every area, but the item changes only in single-line areas. The
// compile-time check lets the same lambda build for file items, which have no rotation and report
// no change.
void FileAreaPanel::SetRotation(int index)
{
    m_controls.rotation = index;
    AreaRecord* a = Area();
    if (!a || a->Type != AREA_SINGLE_LINE_TEXT)
        return;
    EditAttributes(
        [&](auto& it) {
            if constexpr (requires { it.RotateValue; }) {
                it.RotateValue = index;
                return true;
            } else {
                return false;
            }
        },
        true);
}

// ---------------------------------------------------------------------------------------------
// Rendering the selected item again

void FileAreaPanel::OnRenderTextItem(WPARAM wParam)
{
    // wParam 1 redraws only when the cache is stale for the area size, key colour and scroll
    // direction; any other value always redraws. The output is stopped first and then plays the
    // item.
    const int s = m_selected;
    AreaRecord* a = Area();
    if (!a || s < 0 || s >= ItemCount() || a->Type != AREA_SINGLE_LINE_TEXT)
        return;
    auto& it = (*a->SingleLineItems())[size_t(s)];
    SendOutput(OUTPUT_STOP, 0);
    if (IPageRenderer* r = m_services.renderer) {
        const Colour key = AreaKeyColour(*a);
        if (wParam != 1 || r->IsPakStale(it.Guid.q(), a->Width(), a->Height(), key, it.IsLeftMove))
            RenderItemPages(it, *a, *r);
    }
    SendOutput(OUTPUT_PLAY_AREA, s);
}

// Like OnRenderTextItem, but the choice is a bool and the item's page count is updated from the
// render.
void FileAreaPanel::RenderRichTextItem(bool force)
{
    const int s = m_selected;
    AreaRecord* a = Area();
    if (!a || s < 0 || s >= ItemCount() || a->Type != AREA_MULTI_TEXT)
        return;
    auto& it = (*a->MultiTextItems())[size_t(s)];
    SendOutput(OUTPUT_STOP, 0);
    if (IPageRenderer* r = m_services.renderer) {
        const Colour key = AreaKeyColour(*a);
        const QString guid = it.Guid.q();
        if (force || r->IsPakStale(guid, a->Width(), a->Height(), key, 0))
            it.PageCount =
                r->RenderRtfToPages(m_folder.ContentPath(guid, "rtf"), m_folder.PakPath(guid), a->Width(), a->Height(),
                                    it.IsVertical, key, it.WordStyle, it.StyleColor, it.ColorStyle, it.RotateValue);
    }
    SendOutput(OUTPUT_PLAY_AREA, s);
}

// Staleness is judged against the area background. Text files render with their text style. Word
// files are first converted to an RTF in the content folder, the file DeleteItemFiles removes
// later, and then rendered like RTF. Other kinds are only replayed.
void FileAreaPanel::RenderFileItem(bool force)
{
    const int s = m_selected;
    AreaRecord* a = Area();
    if (!a || s < 0 || s >= ItemCount() || a->Type != AREA_FILE)
        return;
    auto& it = (*a->FileItems())[size_t(s)];
    SendOutput(OUTPUT_STOP, 0);
    IPageRenderer* r = m_services.renderer;
    const QString guid = it.Guid.q();
    const int w = a->Width(), h = a->Height();
    if (r && (force || r->IsPakStale(guid, w, h, a->BackColor, 0))) {
        if (it.FileType == MEDIA_TEXT) {
            it.PageCount = r->RenderTextFileToPak(guid, it, w, h, MakeTextFileStyle(it, a->BackColor));
        } else if (it.FileType == MEDIA_RTF || it.FileType == MEDIA_WORD) {
            QString rtf = it.FileName.q();
            if (it.FileType == MEDIA_WORD) {
                rtf = m_folder.ContentPath(guid, "rtf");
                r->ConvertWordToRtf(it.FileName.q(), rtf);
            }
            it.PageCount = r->RenderRtfToPages(rtf, m_folder.PakPath(guid), w, h, it.IsVertical, a->BackColor,
                                               it.WordStyle, it.StyleColor, it.ColorStyle, 0);
        }
    }
    SendOutput(OUTPUT_PLAY_AREA, s);
}

void FileAreaPanel::OnRenderGridItem(WPARAM wParam)
{
    const int s = m_selected;
    AreaRecord* a = Area();
    if (!a || s < 0 || s >= ItemCount() || a->Type != AREA_GRID)
        return;
    auto& it = (*a->GridItems())[size_t(s)];
    SendOutput(OUTPUT_STOP, 0);
    // The staleness check uses zero for the colour and flag, and the page count comes from the
    // table render.
    if (IPageRenderer* r = m_services.renderer)
        if (wParam != 1 || r->IsPakStale(it.Guid.q(), a->Width(), a->Height(), 0, 0))
            it.PageCount = r->RenderTableToPages(it, a->Width(), a->Height());
    SendOutput(OUTPUT_PLAY_AREA, s);
}

// Non-forced render of the selected item by area type, used for WM_RENDER_ITEM.
void FileAreaPanel::OnRenderItem()
{
    const AreaRecord* a = Area();
    if (!a || m_selected < 0)
        return;
    switch (a->Type) {
    case AREA_SINGLE_LINE_TEXT:
        OnRenderTextItem(1);
        break;
    case AREA_MULTI_TEXT:
        RenderRichTextItem(false);
        break;
    case AREA_FILE:
        RenderFileItem(false);
        break;
    case AREA_GRID:
        OnRenderGridItem(1);
        break;
    default:
        break;
    }
}

} // namespace vx
