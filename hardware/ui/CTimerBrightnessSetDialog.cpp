/*
 * Builds the timed-brightness list and keeps its table in step with g_brightnessSchedule: table
 * row i shows vector entry i, and Add, Edit, Delete and Clear each change both together. The
 * enable box and the default-brightness edit write their globals on every change. Add and Edit run
 * a CAddBrightnessSetDialog through RunEditor, and warnings go through ShowMessage. Both are
 * virtual, so they can be replaced.
 */
#include "hardware/ui/CTimerBrightnessSetDialog.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr char kSection[] = "DIALOG_TIMERBRIGHTNESS";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

// Header text keys and widths of the seven columns: number, brightness, start time, end time,
// start date, end date, weekdays.
constexpr int kColumnText[7] = {1008, 1011, 1009, 1010, 1017, 1018, 1019};
// These widths are minimums; the constructor widens a column whose title needs more room.
constexpr int kColumnWidth[7] = {40, 80, 80, 80, 80, 80, 100};

} // namespace

CTimerBrightnessSetDialog::CTimerBrightnessSetDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(1001));
    m_list = SetDlgCtrlId(new QTableWidget(0, 7, this), IDC_LIST);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    for (int c = 0; c < 7; ++c) {
        auto* header = new QTableWidgetItem(Text(kColumnText[c]));
        header->setTextAlignment(Qt::AlignCenter);
        m_list->setHorizontalHeaderItem(c, header);
        // As wide as the column was drawn, or as its title needs.
        const int title = m_list->horizontalHeader()->fontMetrics().horizontalAdvance(header->text()) + 16;
        m_list->setColumnWidth(c, std::max(kColumnWidth[c], title));
    }
    m_enableCtrl = SetDlgCtrlId(new QCheckBox(Text(1003), this), IDC_ENABLE);
    m_defaultCtrl = SetDlgCtrlId(new QLineEdit(this), IDC_DEFAULT_BRIGHTNESS);
    auto* label = SetDlgCtrlId(new QLabel(Text(1002), this), IDC_DEFAULT_LABEL);
    auto* add = SetDlgCtrlId(new QPushButton(Text(1004), this), IDC_ADD);
    auto* edit = SetDlgCtrlId(new QPushButton(Text(1005), this), IDC_EDIT);
    auto* del = SetDlgCtrlId(new QPushButton(Text(1006), this), IDC_DELETE);
    auto* clear = SetDlgCtrlId(new QPushButton(Text(1007), this), IDC_CLEAR);

    auto* top = new QHBoxLayout;
    top->addWidget(m_enableCtrl);
    top->addStretch();
    top->addWidget(label);
    top->addWidget(m_defaultCtrl);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, edit, del, clear}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QGridLayout(this);
    layout->addLayout(top, 0, 0);
    layout->addWidget(m_list, 1, 0);
    layout->addLayout(buttons, 2, 0);
    // Every column in view.
    int columns = 0;
    for (int c = 0; c < 7; ++c)
        columns += m_list->columnWidth(c);
    // The window is wide enough for all columns, the frame on both sides and 24 pixels of margin,
    // and never narrower than 620. The default widths add up to 540, so with a 1-pixel frame the
    // total is 566, and 620 is used.
    resize(std::max(620, columns + 2 * m_list->frameWidth() + 24), 360);

    // Rows are numbered from their index here, so the list is numbered in order every time it
    // opens.
    for (std::size_t i = 0; i < g_brightnessSchedule.size(); ++i) {
        m_list->insertRow(int(i));
        SetRow(int(i), ScheduleRowTexts(g_brightnessSchedule[i], int(i)), 0);
    }
    m_enableCtrl->setChecked(g_scheduleEnabled != 0);
    m_defaultCtrl->setText(QString::number(uint32_t(g_defaultBrightness)));

    // The handlers are connected after the initial setText and setChecked, so filling the controls
    // writes nothing back. clicked also fires only on user clicks, not on setChecked.
    connect(m_defaultCtrl, &QLineEdit::textChanged, this, &CTimerBrightnessSetDialog::OnDefaultBrightnessChanged);
    connect(m_enableCtrl, &QCheckBox::clicked, this, [this] { g_scheduleEnabled = m_enableCtrl->isChecked() ? 1 : 0; });
    connect(add, &QPushButton::clicked, this, &CTimerBrightnessSetDialog::OnAdd);
    connect(edit, &QPushButton::clicked, this, &CTimerBrightnessSetDialog::OnEdit);
    connect(del, &QPushButton::clicked, this, &CTimerBrightnessSetDialog::OnDelete);
    connect(clear, &QPushButton::clicked, this, &CTimerBrightnessSetDialog::OnClear);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CTimerBrightnessSetDialog::OnEdit);
}

bool CTimerBrightnessSetDialog::RunEditor(CAddBrightnessSetDialog& editor)
{
    return editor.exec() == QDialog::Accepted;
}

void CTimerBrightnessSetDialog::ShowMessage(const QString& text, int icon)
{
    ShowScheduleMessage(this, text, icon);
}

void CTimerBrightnessSetDialog::SetRow(int row, const QStringList& texts, int firstColumn)
{
    for (int c = firstColumn; c < 7; ++c) {
        // value() gives an empty string for a column past the end of texts, so a short list leaves
        // those cells blank instead of failing.
        auto* item = new QTableWidgetItem(texts.value(c));
        item->setTextAlignment(Qt::AlignCenter);
        m_list->setItem(row, c, item);
    }
}

int CTimerBrightnessSetDialog::SelectedRow() const
{
    // With several selected ranges, the topmost row wins; for example, ranges 4–5 and 2 give 2.
    // With no selection the result is -1.
    const QList<QTableWidgetSelectionRange> ranges = m_list->selectedRanges();
    int row = -1;
    for (const auto& r : ranges)
        if (row < 0 || r.topRow() < row)
            row = r.topRow();
    return row;
}

void CTimerBrightnessSetDialog::OnDefaultBrightnessChanged()
{
    bool number = false;
    const uint value = m_defaultCtrl->text().trimmed().toUInt(&number);
    // Empty text, non-digits and values above 255 leave g_defaultBrightness unchanged and warn.
    // The check runs on every keystroke, so typing "300" warns only at the third digit, and
    // clearing the edit also warns.
    if (!number || value > 255) {
        ShowMessage(BrightnessRangeMessage(), MB_ICONWARNING);
        return;
    }
    g_defaultBrightness = int(value);
}

void CTimerBrightnessSetDialog::OnAdd()
{
    CAddBrightnessSetDialog editor(0, 0, nullptr, this);
    if (!RunEditor(editor))
        return;
    // The new entry goes to the end of both the table and the vector, so row and vector index stay
    // equal.
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    SetRow(row, ScheduleRowTexts(editor.m_entry, row), 0);
    g_brightnessSchedule.push_back(editor.m_entry);
}

void CTimerBrightnessSetDialog::OnEdit()
{
    const int row = SelectedRow();
    // Nothing happens without a selection, or when the table holds more rows than the schedule.
    if (row < 0 || std::size_t(row) >= g_brightnessSchedule.size())
        return;
    BrightnessScheduleEntry& entry = g_brightnessSchedule[std::size_t(row)];
    // An entry the editor cannot show is refused before the editor opens, and the entry is left
    // untouched.
    if (!CAddBrightnessSetDialog::CanEdit(entry)) {
        ShowMessage(QStringLiteral("The entry holds a time or date that cannot be shown."), MB_ICONERROR);
        return;
    }
    CAddBrightnessSetDialog editor(1, row, &entry, this);
    if (!RunEditor(editor))
        return;
    // The entry is replaced only when the editor closed with OK.
    entry = editor.m_entry;
    // The number column keeps what it shows (numbers are rewritten only when the list opens).
    SetRow(row, ScheduleRowTexts(entry, row), 1);
}

void CTimerBrightnessSetDialog::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0 || std::size_t(row) >= g_brightnessSchedule.size())
        return;
    // The same index is removed from the vector and the table. The rows below move up but keep the
    // number texts they already show.
    g_brightnessSchedule.erase(g_brightnessSchedule.begin() + row);
    m_list->removeRow(row);
}

void CTimerBrightnessSetDialog::OnClear()
{
    // Table and schedule are both emptied; nothing asks the user to confirm.
    m_list->setRowCount(0);
    g_brightnessSchedule.clear();
}
