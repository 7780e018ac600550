#include "program/ui/CGridEditDialog.h"

#include "program/PanelMessages.h"
#include "platform/grid/ui/CGridCtrl.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/CMyToolBar.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/FontList.h"
#include "program/TableEditing.h"
#include "program/TableFile.h"
#include "program/ui/CNewGridDialog.h"
#include "program/ui/TableEditIcons.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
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

const QString kSection = QStringLiteral("DIALOG_GRIDEDIT");

// Texts of our own beyond the template's: the table file cannot be read; a chosen file is no
// table; the table cannot be written; close without saving?
constexpr int kTextUnreadable = 1020;
constexpr int kTextNotATable = 1021;
constexpr int kTextCannotSave = 1022;
constexpr int kTextCloseUnsaved = 1023;

void RegisterToolBar()
{
    using namespace gridcmd;
    RegisterToolBarResource(kGridEditToolBarResource,
                            {kNew, kOpen, kSaveAs, 0, kInsertRow, kInsertColumn, 0, kDeleteRows, kDeleteColumns, 0,
                             kMerge, kSplit, 0, kSave});
}

QToolButton* FormatButton(QWidget* parent, int id)
{
    auto* b = SetDlgCtrlId(new QToolButton(parent), id);
    b->setCheckable(true);
    b->setIcon(QIcon(TableEditIcon(id, 20)));
    b->setIconSize(QSize(20, 20));
    return b;
}

QLabel* Label(QWidget* parent, int id, const QString& text = QString())
{
    return SetDlgCtrlId(new QLabel(text, parent), id);
}

} // namespace

CGridEditDialog::CGridEditDialog(GridItem* item, int areaWidth, int areaHeight, HWND notify,
                                 const ProgramFolder& folder, QWidget* parent)
    : QDialog(parent),
      item_(item),
      areaWidth_(areaWidth),
      areaHeight_(areaHeight),
      notify_(notify),
      tablePath_(folder.ContentPath(item->Guid.q(), "qng"))
{
    setWindowTitle(QStringLiteral("表格编辑"));
    hwnd_ = CreateMessageWindow(
        [this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            if (message == WM_COMMAND)
                OnCommand(UINT(wParam & 0xFFFF));
            return 0;
        },
        this);
    chooseOpenPath = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("*.xls (*.xls);;*.xlsx (*.xlsx);;*.qng (*.qng)"));
    };
    chooseSavePath = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.qng"));
    };
    askNewTableSize = [this](int& rows, int& columns) {
        CNewGridDialog dlg(this);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        rows = dlg.Rows();
        columns = dlg.Columns();
        return true;
    };
    BuildControls();
    ApplyTexts();
    LoadOwnTable();
}

CGridEditDialog::~CGridEditDialog()
{
    DestroyMessageWindow(hwnd_);
}

void CGridEditDialog::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 5);

    RegisterToolBar();
    toolBar_ = new CMyToolBar(this);
    for (UINT command : ToolBarResource(kGridEditToolBarResource))
        if (command)
            toolBar_->AddIcon(TableEditIcon(int(command), 24));
    toolBar_->CreateToolBar(hwnd_, kGridEditToolBarResource, 44, 32);
    layout->addWidget(toolBar_);

    auto* row1 = new QHBoxLayout;
    row1->addWidget(Label(this, 1420));
    name_ = SetDlgCtrlId(new QLineEdit(this), 1421);
    name_->setMaxLength(250);
    row1->addWidget(name_, 1);
    row1->addWidget(Label(this, 1326));
    lineColor_ = SetDlgCtrlId(new CColorPicker(this), 1179);
    row1->addWidget(lineColor_);
    row1->addWidget(Label(this, 1327, QStringLiteral("线宽")));
    lineWidth_ = SetDlgCtrlId(new QComboBox(this), 1052);
    lineWidth_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    row1->addWidget(lineWidth_);
    layout->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    row2->addWidget(Label(this, 1423));
    face_ = SetDlgCtrlId(new QComboBox(this), 1424);
    face_->setEditable(true);
    AddFontFamilies(face_);
    row2->addWidget(face_, 1);
    size_ = SetDlgCtrlId(new QComboBox(this), 1425);
    size_->setEditable(true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 100})
        size_->addItem(QString::number(s));
    row2->addWidget(size_);
    bold_ = FormatButton(this, 1355);
    italic_ = FormatButton(this, 1356);
    underline_ = FormatButton(this, 1357);
    textColor_ = SetDlgCtrlId(new CColorPicker(this), 1422);
    backColor_ = SetDlgCtrlId(new CColorPicker(this), 1178);
    left_ = FormatButton(this, 1358);
    centre_ = FormatButton(this, 1359);
    right_ = FormatButton(this, 1360);
    top_ = FormatButton(this, 1361);
    middle_ = FormatButton(this, 1362);
    for (QWidget* w : std::initializer_list<QWidget*>{bold_, italic_, underline_, textColor_, backColor_, left_,
                                                      centre_, right_, top_, middle_})
        row2->addWidget(w);
    layout->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    row3->addWidget(Label(this, 1323));
    rowHeight_ = SetDlgCtrlId(new QLineEdit(this), 1006);
    row3->addWidget(Label(this, 1324));
    columnWidth_ = SetDlgCtrlId(new QLineEdit(this), 1007);
    for (QLineEdit* e : {rowHeight_, columnWidth_}) {
        e->setMaxLength(4);
        e->setValidator(new QIntValidator(0, 9999, e));
    }
    row3->insertWidget(1, rowHeight_);
    row3->addWidget(columnWidth_);
    row3->addStretch(1);
    layout->addLayout(row3);

    grid_ = new CGridCtrl(this);
    grid_->setMinimumSize(700, 375);
    QPalette pal = grid_->palette();
    pal.setColor(QPalette::Base, Qt::black);
    grid_->setPalette(pal);
    layout->addWidget(grid_, 1);

    // Initial values.
    name_->setText(item_->FileName.q());
    lineColor_->SetColor(item_->LineColor);
    grid_->Model().SetGridLineColor(item_->LineColor);
    face_->setEditText(QStringLiteral("宋体"));
    size_->setCurrentIndex(0);
    textColor_->SetColor(0xFFFFFF);
    backColor_->SetColor(0);
    left_->setChecked(true);

    // Formatting of the selection.
    auto apply = [this](auto&& change) {
        const CellRange range = Selection();
        if (range.IsValid()) {
            change(grid_->Model(), range);
            grid_->viewport()->update();
        }
    };
    connect(face_, &QComboBox::activated, this, [this, apply](int) {
        apply([this](GridModel& g, const CellRange& r) { SetRangeFace(g, r, face_->currentText()); });
    });
    connect(size_, &QComboBox::activated, this, [this, apply](int) {
        apply([this](GridModel& g, const CellRange& r) { SetRangePointSize(g, r, size_->currentText().toInt()); });
    });
    connect(bold_, &QToolButton::clicked, this,
            [apply](bool on) { apply([on](GridModel& g, const CellRange& r) { SetRangeBold(g, r, on); }); });
    connect(italic_, &QToolButton::clicked, this,
            [apply](bool on) { apply([on](GridModel& g, const CellRange& r) { SetRangeItalic(g, r, on); }); });
    connect(underline_, &QToolButton::clicked, this,
            [apply](bool on) { apply([on](GridModel& g, const CellRange& r) { SetRangeUnderline(g, r, on); }); });
    connect(textColor_, &CColorPicker::colorPicked, this, [this, apply] {
        apply([this](GridModel& g, const CellRange& r) { SetRangeTextColor(g, r, textColor_->GetColor()); });
    });
    connect(backColor_, &CColorPicker::colorPicked, this, [this, apply] {
        apply([this](GridModel& g, const CellRange& r) { SetRangeBackColor(g, r, backColor_->GetColor()); });
    });
    for (QToolButton* b : {left_, centre_, right_, top_, middle_})
        connect(b, &QToolButton::clicked, this, [this, b] { OnAlign(b); });
    // Only what the user types resizes the selection; showing a cell's size changes nothing.
    connect(rowHeight_, &QLineEdit::textEdited, this, [apply](const QString& text) {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok)
            apply([v](GridModel& g, const CellRange& r) { SetRangeRowHeight(g, r, v); });
    });
    connect(columnWidth_, &QLineEdit::textEdited, this, [apply](const QString& text) {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok)
            apply([v](GridModel& g, const CellRange& r) { SetRangeColumnWidth(g, r, v); });
    });
    connect(lineColor_, &CColorPicker::colorPicked, this, [this] {
        item_->LineColor = lineColor_->GetColor();
        grid_->Model().SetGridLineColor(item_->LineColor);
    });
    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { item_->FileName = text.toStdU16String(); });
    connect(grid_, &CGridCtrl::cellReleased, this, &CGridEditDialog::ShowFocusCellFormat);
    connect(&grid_->Model(), &GridModel::modified, this, [this] {
        if (!updating_)
            keepUnreadable_ = false;
    });
}

void CGridEditDialog::ApplyTexts()
{
    const std::pair<int, int> labels[] = {{1001, 1420}, {1002, 1326}, {1003, 1423}, {1004, 1323}, {1005, 1324}};
    for (auto [key, id] : labels)
        if (auto* l = GetDlgItem<QLabel>(this, id))
            l->setText(LoadLangText(g_langText, kSection, key));
    const std::pair<QToolButton*, int> tips[] = {{bold_, 1019},   {italic_, 1020}, {underline_, 1021}, {left_, 1022},
                                                 {centre_, 1023}, {right_, 1024},  {top_, 1026},       {middle_, 1025}};
    for (auto [button, key] : tips)
        button->setToolTip(LoadLangText(g_langText, QStringLiteral("DIALOG_RTFEDIT"), key));
    int key = 1010;
    for (UINT command : ToolBarResource(kGridEditToolBarResource))
        if (command)
            if (QAction* a = toolBar_->ButtonOfCommand(command))
                a->setToolTip(LoadLangText(g_langText, kSection, key++).left(79));
}

void CGridEditDialog::LoadOwnTable()
{
    updating_ = true;
    const bool readable = LoadTableFile(grid_->Model(), tablePath_) == 1;
    // A damaged file leaves the grid as it was: the editor shows the new table its message
    // announces (the file itself is kept until the user changes or saves the table).
    if (!readable)
        BuildDefaultTableGrid(grid_->Model());
    updating_ = false;
    keepUnreadable_ = !readable;
    if (!readable)
        Report(kTextUnreadable);
}

CellRange CGridEditDialog::Selection() const
{
    return grid_->GetSelectedCellRange();
}

void CGridEditDialog::ShowFocusCellFormat()
{
    const CellID focus = grid_->GetFocusCell();
    if (!focus.IsValid())
        return;
    const CellFormatView v = DescribeCell(grid_->Model(), focus.row, focus.col);
    face_->setEditText(v.face);
    size_->setEditText(QString::number(v.points));
    bold_->setChecked(v.bold);
    italic_->setChecked(v.italic);
    underline_->setChecked(v.underline);
    left_->setChecked(v.align == HorizontalAlign::Left);
    centre_->setChecked(v.align == HorizontalAlign::Centre);
    right_->setChecked(v.align == HorizontalAlign::Right);
    middle_->setChecked(v.verticalCentre);
    top_->setChecked(!v.verticalCentre);
    textColor_->SetColor(v.textColor);
    backColor_->SetColor(v.backColor);
    rowHeight_->setText(QString::number(v.rowHeight));
    columnWidth_->setText(QString::number(v.columnWidth));
}

void CGridEditDialog::OnAlign(QToolButton* clicked)
{
    const bool horizontal = clicked == left_ || clicked == centre_ || clicked == right_;
    if (!clicked->isChecked()) {
        // Clicking the check that is already set leaves it set.
        clicked->setChecked(true);
        return;
    }
    QToolButton* const group[] = {left_, centre_, right_, top_, middle_};
    for (QToolButton* b : group)
        if (b != clicked && (b == left_ || b == centre_ || b == right_) == horizontal)
            b->setChecked(false);
    const CellRange range = Selection();
    if (!range.IsValid())
        return;
    if (horizontal)
        SetRangeHorizontalAlign(grid_->Model(), range,
                                clicked == left_         ? HorizontalAlign::Left
                                    : clicked == centre_ ? HorizontalAlign::Centre
                                                         : HorizontalAlign::Right);
    else
        SetRangeVerticalCentre(grid_->Model(), range, clicked == middle_);
    grid_->viewport()->update();
}

bool CGridEditDialog::SaveTo(const QString& path)
{
    if (SaveTableFile(grid_->Model(), path) == 1)
        return true;
    Report(kTextCannotSave);
    return false;
}

void CGridEditDialog::SaveAndReload()
{
    if (SaveTo(tablePath_)) {
        keepUnreadable_ = false;
        updating_ = true;
        LoadTableFile(grid_->Model(), tablePath_);
        updating_ = false;
    }
    grid_->viewport()->update();
}

void CGridEditDialog::Report(int textKey)
{
    QMessageBox::warning(this, windowTitle(), LoadLangText(g_langText, kSection, textKey));
}

void CGridEditDialog::OnCommand(UINT command)
{
    GridModel& g = grid_->Model();
    const CellRange range = Selection();
    const CellID focus = grid_->GetFocusCell();
    switch (command) {
    case gridcmd::kNew: {
        int rows = 4, columns = 4;
        if (askNewTableSize && askNewTableSize(rows, columns))
            BuildNewTable(g, std::clamp(rows, 1, 999), std::clamp(columns, 1, 999), areaWidth_, areaHeight_);
        break;
    }
    case gridcmd::kOpen: {
        const QString path = chooseOpenPath ? chooseOpenPath() : QString();
        if (path.isEmpty())
            break;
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
        if (SaveTo(tablePath_)) {
            keepUnreadable_ = false;
            SendMessage(notify_, WM_ITEM_EDITED, 1, 0);
        }
        break;
    default:
        return;
    }
    grid_->viewport()->update();
}

void CGridEditDialog::reject()
{
    if (!keepUnreadable_ && SaveTableFile(grid_->Model(), tablePath_) != 1 &&
        QMessageBox::question(this, windowTitle(), LoadLangText(g_langText, kSection, kTextCloseUnsaved)) !=
            QMessageBox::Yes)
        return;
    QDialog::reject();
}
