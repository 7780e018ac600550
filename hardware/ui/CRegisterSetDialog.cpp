/*
 * Chip register editor: five timing edits and four register groups, each with a check, an enable
 * byte and high and low bytes for R, G and B. On the first show, m_params goes through
 * ReadChipRegisters into m_values and then into the controls. Pull copies the controls back into
 * m_values on each check click and on OK. Only StoreRegisters writes m_values into g_screenParams,
 * so OK alone changes nothing outside the dialog, and m_params must be set before the dialog is
 * shown.
 */
#include "hardware/ui/CRegisterSetDialog.h"

#include "hardware/HardwareGlobals.h"
#include "hardware/ui/OkCancelRow.h"
#include "platform/win/ui/DialogKeys.h"
#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Texts from the PUBLIC section of the language file.
QString Public(int key)
{
    return LoadLangText(g_langText, "PUBLIC", key);
}

// The order here is the index into m_values.timing used by PushToControls and Pull.
constexpr int kTimingIds[5] = {CRegisterSetDialog::IDC_DATA_LATCH, CRegisterSetDialog::IDC_GLOBAL_LATCH,
                               CRegisterSetDialog::IDC_COMMAND_ENABLE, CRegisterSetDialog::IDC_OUTPUT_ENABLE,
                               CRegisterSetDialog::IDC_SCAN_CYCLE};
constexpr int kTimingLabels[5] = {1469, 1470, 1471, 1472, 1473};
// Per group: the "(hex)" label, the R, G, B letters, the high and low headings.
constexpr int kGroupLabels[4][6] = {
    {1531, 1481, 1486, 1489, 1484, 1485},
    {1532, 1494, 1499, 1502, 1497, 1498},
    {1533, 1507, 1512, 1515, 1510, 1511},
    {1534, 1520, 1525, 1528, 1523, 1524},
};
const char* const kGroupMarks[4] = {"①", "②", "③", "④"};

} // namespace

CRegisterSetDialog::CRegisterSetDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Public(1009));
    auto* layout = new QVBoxLayout(this);

    auto* timing = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        auto* e = SetDlgCtrlId(new QLineEdit(this), kTimingIds[i]);
        // The first four timing edits take up to three digits and the fifth up to five; the
        // validator admits only digits, and an empty text passes.
        e->setMaxLength(i < 4 ? 3 : 5);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        // Three label and edit pairs per row: i = 4 lands in row 1, with the label in column 2 and
        // the edit in column 3.
        timing->addWidget(SetDlgCtrlId(new QLabel(Public(1010 + i), this), kTimingLabels[i]), i / 3, (i % 3) * 2);
        timing->addWidget(e, i / 3, (i % 3) * 2 + 1);
    }
    layout->addLayout(timing);

    for (int g = 0; g < 4; ++g) {
        // Each group's id row holds the box at [0], the check at [1], the enable edit at [2] and
        // the colour bytes at [3 + 2c + h], with h = 0 high and h = 1 low; green low is ids[6].
        const int* ids = kGroupIds[g];
        const int* labels = kGroupLabels[g];
        auto* box = SetDlgCtrlId(new QGroupBox(Public(1015) + QString::fromUtf8(kGroupMarks[g]), this), ids[0]);
        auto* grid = new QGridLayout(box);
        auto* check = SetDlgCtrlId(new QCheckBox(Public(1016), box), ids[1]);
        // The group index is captured by value, so each check reaches its own group.
        connect(check, &QCheckBox::clicked, this, [this, g] { OnCheck(g); });
        grid->addWidget(check, 0, 0);
        // Register bytes take two characters and, unlike the timing edits, have no validator.
        auto hexEdit = [box](int id) {
            auto* e = SetDlgCtrlId(new QLineEdit(box), id);
            e->setMaxLength(2);
            return e;
        };
        grid->addWidget(hexEdit(ids[2]), 0, 1);
        grid->addWidget(SetDlgCtrlId(new QLabel(QStringLiteral("(hex)"), box), labels[0]), 0, 2);
        grid->addWidget(SetDlgCtrlId(new QLabel(Public(1017) + "(hex)", box), labels[4]), 1, 1);
        grid->addWidget(SetDlgCtrlId(new QLabel(Public(1018) + "(hex)", box), labels[5]), 1, 2);
        const char* const letters[3] = {"R", "G", "B"};
        for (int c = 0; c < 3; ++c) {
            grid->addWidget(SetDlgCtrlId(new QLabel(QString::fromLatin1(letters[c]), box), labels[1 + c]), 2 + c, 0);
            grid->addWidget(hexEdit(ids[3 + 2 * c]), 2 + c, 1);
            grid->addWidget(hexEdit(ids[4 + 2 * c]), 2 + c, 2);
        }
        layout->addWidget(box);
    }

    const OkCancelRow buttons = MakeOkCancelRow(this, IDC_OK, LoadLangText(g_langText, "DIALOG_RULEZX", 1004),
                                                IDC_CANCEL, LoadLangText(g_langText, "DIALOG_RULEZX", 1005));
    // Enter does nothing here: no default button.
    buttons.ok->setDefault(false);
    buttons.ok->setAutoDefault(false);
    layout->addLayout(buttons.layout);
    connect(buttons.ok, &QPushButton::clicked, this, &CRegisterSetDialog::OnOK);
    // Cancel skips Pull, so m_values keeps what was read from m_params.
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CRegisterSetDialog::showEvent(QShowEvent* event)
{
    // Filled once, from the copy the caller set after construction.
    if (!m_filled) {
        // The flag is set first, so a later show keeps the operator's edits instead of reading the
        // block again.
        m_filled = true;
        m_values = ReadChipRegisters(m_params);
        PushToControls();
        for (int g = 0; g < 4; ++g)
            EnableGroup(g, m_values.groups[g].checked);
    }
    QDialog::showEvent(event);
}

void CRegisterSetDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys that IsDialogEndKey matches are accepted and dropped, so QDialog never sees them and
    // cannot end the dialog with them.
    if (IsDialogEndKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CRegisterSetDialog::PushToControls()
{
    for (int i = 0; i < 5; ++i)
        GetDlgItem<QLineEdit>(this, kTimingIds[i])->setText(m_values.timing[i]);
    for (int g = 0; g < 4; ++g) {
        const auto& group = m_values.groups[g];
        GetDlgItem<QCheckBox>(this, kGroupIds[g][1])->setChecked(group.checked);
        GetDlgItem<QLineEdit>(this, kGroupIds[g][2])->setText(group.enable);
        for (int c = 0; c < 3; ++c)
            for (int h = 0; h < 2; ++h)
                GetDlgItem<QLineEdit>(this, kGroupIds[g][3 + 2 * c + h])->setText(group.word[c][h]);
    }
}

void CRegisterSetDialog::Pull()
{
    for (int i = 0; i < 5; ++i)
        m_values.timing[i] = GetDlgItem<QLineEdit>(this, kTimingIds[i])->text();
    for (int g = 0; g < 4; ++g) {
        auto& group = m_values.groups[g];
        group.checked = GetDlgItem<QCheckBox>(this, kGroupIds[g][1])->isChecked();
        group.enable = GetDlgItem<QLineEdit>(this, kGroupIds[g][2])->text();
        for (int c = 0; c < 3; ++c)
            for (int h = 0; h < 2; ++h)
                group.word[c][h] = GetDlgItem<QLineEdit>(this, kGroupIds[g][3 + 2 * c + h])->text();
    }
}

void CRegisterSetDialog::EnableGroup(int group, bool enable)
{
    auto* box = GetDlgItem(this, kGroupIds[group][0]);
    // The group's own check stays enabled so an unchecked group can be checked again.
    const int check = kGroupIds[group][1];
    for (QWidget* w : box->findChildren<QWidget*>())
        if (w->property("ctrlId").toInt() != check)
            w->setEnabled(enable);
}

void CRegisterSetDialog::OnCheck(int group)
{
    // Every control is pulled first, because PushToControls below rewrites all groups and would
    // otherwise lose text typed elsewhere.
    Pull();
    if (!m_values.groups[group].checked) {
        // Unchecking resets the group's values through UncheckRegisterGroup and shows them;
        // checking keeps the values as they are.
        UncheckRegisterGroup(m_values, group);
        PushToControls();
    }
    EnableGroup(group, m_values.groups[group].checked);
}

void CRegisterSetDialog::OnOK()
{
    // Pull runs before accept so m_values holds exactly what was on screen when OK was pressed.
    Pull();
    accept();
}

void CRegisterSetDialog::StoreRegisters()
{
    // The values go into the global block, not back into m_params.
    StoreChipRegisters(m_values, &g_screenParams);
}
