/*
 * Runs a dialog that edits the table behind one grid item, stored in the item's own file under the
 * program folder. Toolbar commands arrive as WM_COMMAND on a message window and go to OnCommand,
 * which changes the CGridCtrl model, loads, imports or saves. The format controls apply to the
 * selected cell range, and clicking a cell shows its format in them. m_updating marks model
 * changes made by loading, so only other changes clear m_keepUnreadable. That flag stops an
 * unreadable table file from being overwritten on close until the table is changed or saved. File
 * choice and new-table size come from function members that OnCommand checks for emptiness before
 * calling.
 */
#include "program/ui/CGridEditDialog.h"

#include "program/PanelMessages.h"
#include "platform/grid/ui/CGridCtrl.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/CMyToolBar.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/FileDialogs.h"
#include "platform/win/ui/FontList.h"
#include "program/TableEditing.h"
#include "program/TableFile.h"
#include "program/ui/CNewGridDialog.h"
#include "program/ui/TableEditIcons.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vx;

namespace {

// Language section for this dialog's labels, toolbar tooltips and messages.
const QString kSection = QStringLiteral("DIALOG_GRIDEDIT");

// Texts of our own beyond the template's: the table file cannot be read; a chosen file is no
// table; the table cannot be written; close without saving?
constexpr int kTextUnreadable = 1020;
constexpr int kTextNotATable = 1021;
constexpr int kTextCannotSave = 1022;
constexpr int kTextCloseUnsaved = 1023;

// The zeros are separators. The order of the nonzero commands sets the toolbar's order and the
// order of their tooltip keys in ApplyTexts.
void RegisterToolBar()
{
    using namespace gridcmd;
    RegisterToolBarResource(kGridEditToolBarResource,
                            {kNew, kOpen, kSaveAs, 0, kInsertRow, kInsertColumn, 0, kDeleteRows, kDeleteColumns, 0,
                             kMerge, kSplit, 0, kSave});
}

// A checkable 20-pixel tool button whose icon is chosen by its control id.
QToolButton* FormatButton(QWidget* parent, int id)
{
    auto* b = SetDlgCtrlId(new QToolButton(parent), id);
    b->setCheckable(true);
    b->setIcon(QIcon(TableEditIcon(id, 20)));
    b->setIconSize(QSize(20, 20));
    return b;
}

// A label that can be found again by its control id.
QLabel* Label(QWidget* parent, int id, const QString& text = QString())
{
    return SetDlgCtrlId(new QLabel(text, parent), id);
}

} // namespace

// The table file is the item's content path for its Guid with the qng extension.
CGridEditDialog::CGridEditDialog(GridItem* item, int areaWidth, int areaHeight, HWND notify,
                                 const ProgramFolder& folder, QWidget* parent)
    : QDialog(parent),
      m_item(item),
      m_areaWidth(areaWidth),
      m_areaHeight(areaHeight),
      m_notify(notify),
      m_tablePath(folder.ContentPath(item->Guid.q(), "qng"))
{
    setWindowTitle(QStringLiteral("表格编辑"));
    // The low word of a WM_COMMAND's wParam is the command id given to OnCommand; every message
    // returns 0.
    m_hwnd = CreateMessageWindow(
        [this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            if (message == WM_COMMAND)
                OnCommand(UINT(wParam & 0xFFFF));
            return 0;
        },
        this);
    // File choosers for open and save as.
    chooseOpenPath = [this] {
        return vx::ChooseFileToOpen(this, QStringLiteral("*.xls (*.xls);;*.xlsx (*.xlsx);;*.qng (*.qng)"));
    };
    chooseSavePath = [this] { return vx::ChooseFileToSave(this, QStringLiteral("*.qng")); };
    // A cancelled dialog returns false and leaves rows and columns as they were.
    askNewTableSize = [this](int& rows, int& columns) {
        CNewGridDialog dlg(this);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        rows = dlg.Rows();
        columns = dlg.Columns();
        return true;
    };
    // Order matters: ApplyTexts needs the toolbar and format buttons, and LoadOwnTable needs the
    // grid.
    BuildControls();
    ApplyTexts();
    LoadOwnTable();
}

CGridEditDialog::~CGridEditDialog()
{
    DestroyMessageWindow(m_hwnd);
}

void CGridEditDialog::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 5);

    // The resource must be registered before ToolBarResource reads it.
    RegisterToolBar();
    m_toolBar = new CMyToolBar(this);
    // Icons are added in resource order, separators skipped.
    for (UINT command : ToolBarResource(kGridEditToolBarResource))
        if (command)
            m_toolBar->AddIcon(TableEditIcon(int(command), 24));
    // Given m_hwnd, the message window whose WM_COMMAND handler runs OnCommand.
    m_toolBar->CreateToolBar(m_hwnd, kGridEditToolBarResource, 44, 32);
    layout->addWidget(m_toolBar);

    auto* row1 = new QHBoxLayout;
    row1->addWidget(Label(this, 1420));
    m_name = SetDlgCtrlId(new QLineEdit(this), 1421);
    m_name->setMaxLength(250);
    row1->addWidget(m_name, 1);
    row1->addWidget(Label(this, 1326));
    m_lineColor = SetDlgCtrlId(new CColorPicker(this), 1179);
    row1->addWidget(m_lineColor);
    row1->addWidget(Label(this, 1327, QStringLiteral("线宽")));
    m_lineWidth = SetDlgCtrlId(new QComboBox(this), 1052);
    m_lineWidth->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    row1->addWidget(m_lineWidth);
    layout->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    row2->addWidget(Label(this, 1423));
    m_face = SetDlgCtrlId(new QComboBox(this), 1424);
    m_face->setEditable(true);
    AddFontFamilies(m_face);
    row2->addWidget(m_face, 1);
    m_size = SetDlgCtrlId(new QComboBox(this), 1425);
    m_size->setEditable(true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 100})
        m_size->addItem(QString::number(s));
    row2->addWidget(m_size);
    m_bold = FormatButton(this, 1355);
    m_italic = FormatButton(this, 1356);
    m_underline = FormatButton(this, 1357);
    m_textColor = SetDlgCtrlId(new CColorPicker(this), 1422);
    m_backColor = SetDlgCtrlId(new CColorPicker(this), 1178);
    m_left = FormatButton(this, 1358);
    m_centre = FormatButton(this, 1359);
    m_right = FormatButton(this, 1360);
    m_top = FormatButton(this, 1361);
    m_middle = FormatButton(this, 1362);
    for (QWidget* w : std::initializer_list<QWidget*>{m_bold, m_italic, m_underline, m_textColor, m_backColor, m_left,
                                                      m_centre, m_right, m_top, m_middle})
        row2->addWidget(w);
    layout->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    row3->addWidget(Label(this, 1323));
    m_rowHeight = SetDlgCtrlId(new QLineEdit(this), 1006);
    row3->addWidget(Label(this, 1324));
    m_columnWidth = SetDlgCtrlId(new QLineEdit(this), 1007);
    for (QLineEdit* e : {m_rowHeight, m_columnWidth}) {
        e->setMaxLength(4);
        // Four digits at most, 0 to 9999.
        e->setValidator(new QIntValidator(0, 9999, e));
    }
    // Index 1 puts the row-height edit between its label and the column-width label.
    row3->insertWidget(1, m_rowHeight);
    row3->addWidget(m_columnWidth);
    row3->addStretch(1);
    layout->addLayout(row3);

    m_grid = new CGridCtrl(this);
    // The table as the screen shows it: column 1 on the left in every language.
    m_grid->setLayoutDirection(Qt::LeftToRight);
    m_grid->setMinimumSize(700, 375);
    QPalette pal = m_grid->palette();
    // A black base behind the cells.
    pal.setColor(QPalette::Base, Qt::black);
    m_grid->setPalette(pal);
    layout->addWidget(m_grid, 1);

    // Initial values.
    m_name->setText(m_item->FileName.q());
    // The picker and the model start from the item's line colour.
    m_lineColor->SetColor(m_item->LineColor);
    m_grid->Model().SetGridLineColor(m_item->LineColor);
    m_face->setEditText(QStringLiteral("宋体"));
    // Index 0 is 8 points.
    m_size->setCurrentIndex(0);
    // New-format defaults: white text on black, left aligned.
    m_textColor->SetColor(0xFFFFFF);
    m_backColor->SetColor(0);
    m_left->setChecked(true);

    // Formatting of the selection.
    auto apply = [this](auto&& change) {
        const CellRange range = Selection();
        if (range.IsValid()) {
            change(m_grid->Model(), range);
            m_grid->viewport()->update();
        }
    };
    connect(m_face, &QComboBox::activated, this, [this, apply](int) {
        apply([this](GridModel& g, const CellRange& r) { SetRangeFace(g, r, m_face->currentText()); });
    });
    connect(m_size, &QComboBox::activated, this, [this, apply](int) {
        apply([this](GridModel& g, const CellRange& r) { SetRangePointSize(g, r, m_size->currentText().toInt()); });
    });
    // clicked carries the button's new checked state, which is applied to the whole selection.
    connect(m_bold, &QToolButton::clicked, this,
            [apply](bool on) { apply([on](GridModel& g, const CellRange& r) { SetRangeBold(g, r, on); }); });
    connect(m_italic, &QToolButton::clicked, this,
            [apply](bool on) { apply([on](GridModel& g, const CellRange& r) { SetRangeItalic(g, r, on); }); });
    connect(m_underline, &QToolButton::clicked, this,
            [apply](bool on) { apply([on](GridModel& g, const CellRange& r) { SetRangeUnderline(g, r, on); }); });
    connect(m_textColor, &CColorPicker::colorPicked, this, [this, apply] {
        apply([this](GridModel& g, const CellRange& r) { SetRangeTextColor(g, r, m_textColor->GetColor()); });
    });
    connect(m_backColor, &CColorPicker::colorPicked, this, [this, apply] {
        apply([this](GridModel& g, const CellRange& r) { SetRangeBackColor(g, r, m_backColor->GetColor()); });
    });
    for (QToolButton* b : {m_left, m_centre, m_right, m_top, m_middle})
        connect(b, &QToolButton::clicked, this, [this, b] { OnAlign(b); });
    // Only what the user types resizes the selection; showing a cell's size changes nothing.
    connect(m_rowHeight, &QLineEdit::textEdited, this, [apply](const QString& text) {
        // Text that is not a number, such as an empty field, changes nothing.
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok)
            apply([v](GridModel& g, const CellRange& r) { SetRangeRowHeight(g, r, v); });
    });
    connect(m_columnWidth, &QLineEdit::textEdited, this, [apply](const QString& text) {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok)
            apply([v](GridModel& g, const CellRange& r) { SetRangeColumnWidth(g, r, v); });
    });
    // The line colour belongs to the item and the whole grid, not to the selection.
    connect(m_lineColor, &CColorPicker::colorPicked, this, [this] {
        m_item->LineColor = m_lineColor->GetColor();
        m_grid->Model().SetGridLineColor(m_item->LineColor);
    });
    // The name is written to the item on every change; the initial setText comes before this
    // connection.
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_item->FileName = text.toStdU16String(); });
    // Releasing a cell shows the focus cell's format.
    connect(m_grid, &CGridCtrl::cellReleased, this, &CGridEditDialog::ShowFocusCellFormat);
    // Only changes made outside loading count as edits and allow the file to be overwritten.
    connect(&m_grid->Model(), &GridModel::modified, this, [this] {
        if (!m_updating)
            m_keepUnreadable = false;
    });
}

void CGridEditDialog::ApplyTexts()
{
    // Pairs of text key and label id.
    const std::pair<int, int> labels[] = {{1001, 1420}, {1002, 1326}, {1003, 1423}, {1004, 1323}, {1005, 1324}};
    for (auto [key, id] : labels)
        if (auto* l = GetDlgItem<QLabel>(this, id))
            l->setText(LoadLangText(g_langText, kSection, key));
    // The format tooltips are read from the RTF editor's section.
    const std::pair<QToolButton*, int> tips[] = {{m_bold, 1019}, {m_italic, 1020}, {m_underline, 1021},
                                                 {m_left, 1022}, {m_centre, 1023}, {m_right, 1024},
                                                 {m_top, 1026},  {m_middle, 1025}};
    for (auto [button, key] : tips)
        button->setToolTip(LoadLangText(g_langText, QStringLiteral("DIALOG_RTFEDIT"), key));
    // Keys count from 1010 over the nonzero commands that have a button. kNew gets 1010, kOpen
    // 1011, kSaveAs 1012, kInsertRow 1013 and so on; each text is cut to 79 characters.
    int key = 1010;
    for (UINT command : ToolBarResource(kGridEditToolBarResource))
        if (command)
            if (QAction* a = m_toolBar->ButtonOfCommand(command))
                a->setToolTip(LoadLangText(g_langText, kSection, key++).left(79));
}

void CGridEditDialog::LoadOwnTable()
{
    // Keeps the load from counting as an edit.
    m_updating = true;
    // A result of 1 is success.
    const bool readable = LoadTableFile(m_grid->Model(), m_tablePath) == 1;
    // A damaged file leaves the grid as it was: the editor shows the new table its message
    // announces (the file itself is kept until the user changes or saves the table).
    if (!readable)
        BuildDefaultTableGrid(m_grid->Model());
    m_updating = false;
    m_keepUnreadable = !readable;
    if (!readable)
        Report(kTextUnreadable);
}

CellRange CGridEditDialog::Selection() const
{
    return m_grid->GetSelectedCellRange();
}

void CGridEditDialog::ShowFocusCellFormat()
{
    const CellID focus = m_grid->GetFocusCell();
    // Nothing to show without a focus cell.
    if (!focus.IsValid())
        return;
    const CellFormatView v = DescribeCell(m_grid->Model(), focus.row, focus.col);
    m_face->setEditText(v.face);
    m_size->setEditText(QString::number(v.points));
    // setChecked emits toggled, not clicked, so showing a format changes no cell.
    m_bold->setChecked(v.bold);
    m_italic->setChecked(v.italic);
    m_underline->setChecked(v.underline);
    m_left->setChecked(v.align == HorizontalAlign::Left);
    m_centre->setChecked(v.align == HorizontalAlign::Centre);
    m_right->setChecked(v.align == HorizontalAlign::Right);
    m_middle->setChecked(v.verticalCentre);
    // Top and middle are exclusive: a cell is vertically centred or top aligned.
    m_top->setChecked(!v.verticalCentre);
    m_textColor->SetColor(v.textColor);
    m_backColor->SetColor(v.backColor);
    m_rowHeight->setText(QString::number(v.rowHeight));
    m_columnWidth->setText(QString::number(v.columnWidth));
}

void CGridEditDialog::OnAlign(QToolButton* clicked)
{
    // Left, centre and right form one group; top and middle form the other.
    const bool horizontal = clicked == m_left || clicked == m_centre || clicked == m_right;
    // The click has already toggled the button, so unchecked means it was checked before.
    if (!clicked->isChecked()) {
        // Clicking the check that is already set leaves it set.
        clicked->setChecked(true);
        return;
    }
    QToolButton* const group[] = {m_left, m_centre, m_right, m_top, m_middle};
    // Only the clicked group is cleared. Clicking centre unchecks left and right and leaves top or
    // middle as it is.
    for (QToolButton* b : group)
        if (b != clicked && (b == m_left || b == m_centre || b == m_right) == horizontal)
            b->setChecked(false);
    const CellRange range = Selection();
    if (!range.IsValid())
        return;
    // Vertical alignment is a flag: middle sets it, top clears it.
    if (horizontal)
        SetRangeHorizontalAlign(m_grid->Model(), range,
                                clicked == m_left         ? HorizontalAlign::Left
                                    : clicked == m_centre ? HorizontalAlign::Centre
                                                          : HorizontalAlign::Right);
    else
        SetRangeVerticalCentre(m_grid->Model(), range, clicked == m_middle);
    m_grid->viewport()->update();
}

bool CGridEditDialog::SaveTo(const QString& path)
{
    if (SaveTableFile(m_grid->Model(), path) == 1)
        return true;
    // Failure is reported here and returned to the caller.
    Report(kTextCannotSave);
    return false;
}

void CGridEditDialog::SaveAndReload()
{
    // A successful save is read back so the grid shows the saved table. The saved file is then
    // readable, so closing may overwrite it. A failed save leaves the grid as it is.
    if (SaveTo(m_tablePath)) {
        m_keepUnreadable = false;
        m_updating = true;
        LoadTableFile(m_grid->Model(), m_tablePath);
        m_updating = false;
    }
    m_grid->viewport()->update();
}

void CGridEditDialog::Report(int textKey)
{
    QMessageBox::warning(this, windowTitle(), LoadLangText(g_langText, kSection, textKey));
}

void CGridEditDialog::OnCommand(UINT command)
{
    // Selection and focus are taken before the command runs.
    GridModel& g = m_grid->Model();
    const CellRange range = Selection();
    const CellID focus = m_grid->GetFocusCell();
    switch (command) {
    case gridcmd::kNew: {
        // The dialog may change these starting sizes. Each is clamped to 1 to 999, so 0 rows
        // becomes 1 and 1500 columns becomes 999.
        int rows = 4, columns = 4;
        if (askNewTableSize && askNewTableSize(rows, columns))
            BuildNewTable(g, std::clamp(rows, 1, 999), std::clamp(columns, 1, 999), m_areaWidth, m_areaHeight);
        break;
    }
    case gridcmd::kOpen: {
        const QString path = chooseOpenPath ? chooseOpenPath() : QString();
        // A missing chooser or a cancelled one gives an empty path and does nothing.
        if (path.isEmpty())
            break;
        // Table files are loaded directly; any other file is imported as a workbook.
        if (IsTableFilePath(path)) {
            if (LoadTableFile(g, path) != 1)
                Report(kTextNotATable);
        } else if (ImportWorkbook(g, path) != SheetReadResult::Ok) {
            QMessageBox::critical(this, QString(), QStringLiteral("Error!Creat Excel Application Server Faile!"));
        }
        break;
    }
    case gridcmd::kSaveAs: {
        const QString path = chooseSavePath ? chooseSavePath() : QString();
        if (!path.isEmpty())
            SaveTo(TableSaveAsPath(path));
        break;
    }
    case gridcmd::kInsertRow:
        // Inserts and deletes are written to the item's file at once and reloaded.
        if (focus.IsValid() && InsertTableRow(g, focus.row))
            SaveAndReload();
        break;
    case gridcmd::kInsertColumn:
        if (focus.IsValid() && InsertTableColumn(g, focus.col))
            SaveAndReload();
        break;
    case gridcmd::kDeleteRows:
        if (DeleteTableRows(g, range))
            SaveAndReload();
        break;
    case gridcmd::kDeleteColumns:
        if (DeleteTableColumns(g, range))
            SaveAndReload();
        break;
    case gridcmd::kMerge:
        MergeSelection(g, range);
        break;
    case gridcmd::kSplit:
        g.SplitCells(range);
        break;
    case gridcmd::kSave:
        // Only a successful save tells the notify window, synchronously, that the item was edited.
        if (SaveTo(m_tablePath)) {
            m_keepUnreadable = false;
            SendMessage(m_notify, WM_ITEM_EDITED, 1, 0);
        }
        break;
    default:
        // Unknown commands return without repainting.
        return;
    }
    m_grid->viewport()->update();
}

void CGridEditDialog::reject()
{
    // Closing first writes the table to the item's file, unless the unreadable file is still being
    // kept. If that write fails, the dialog closes only when the user answers Yes.
    if (!m_keepUnreadable && SaveTableFile(m_grid->Model(), m_tablePath) != 1 &&
        QMessageBox::question(this, windowTitle(), LoadLangText(g_langText, kSection, kTextCloseUnsaved)) !=
            QMessageBox::Yes)
        return;
    QDialog::reject();
}
