/*
 * Shows a dialog for choosing a wiring: category radios above a list of that category's wirings,
 * with Import and Export for the user category. The wiring lists are read once in the constructor;
 * each category change makes Fill rebuild m_entries and the list from them, so list rows and
 * m_entries share indices. OK loads the selected entry into the live wiring and closes the dialog
 * only when that succeeds. Errors go through the message callback, if one is set.
 */
#include "hardware/ui/CRuleZXDialog.h"

#include "hardware/LibraryFiles.h"
#include "platform/ini/LangText.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr char kSection[] = "DIALOG_RULEZX";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

QString PresetName(const QString& number)
{
    return LoadLangText(g_langText, "ROVEROD", number);
}

// The radio buttons in the order they are shown: 1/32 sits between 1/16 and the user's.
constexpr int kShownOrder[] = {vx::kWiringStatic, vx::kWiringScan2,      vx::kWiringScan4,
                               vx::kWiringScan8,  vx::kWiringScan16,     vx::kWiringScan32,
                               vx::kWiringUser,   vx::kWiringMonoSeries, vx::kWiringColourSeries};

QString RadioText(int category)
{
    switch (category) {
    case vx::kWiringStatic:
        return Text(1002);
    case vx::kWiringScan2:
        return QStringLiteral("1/2 ") + Text(1003);
    case vx::kWiringScan4:
        return QStringLiteral("1/4 ") + Text(1003);
    case vx::kWiringScan8:
        return QStringLiteral("1/8 ") + Text(1003);
    case vx::kWiringScan16:
        return QStringLiteral("1/16 ") + Text(1003);
    case vx::kWiringScan32:
        return QStringLiteral("1/32 ") + Text(1003);
    case vx::kWiringUser:
        return Text(1011);
    case vx::kWiringMonoSeries:
        return QStringLiteral("ZB单双色系列");
    default:
        return QStringLiteral("ZB全彩系列");
    }
}

} // namespace

int CRuleZXDialog::RadioId(int category)
{
    // Category 0 maps to the first id; any category outside 0..kWiringCategories-1 gets 0.
    static constexpr int kIds[vx::kWiringCategories] = {1209, 1210, 1211, 1212, 1213, 1215, 1216, 1217, 1218};
    return category >= 0 && category < vx::kWiringCategories ? kIds[category] : 0;
}

CRuleZXDialog::CRuleZXDialog(LibraryPrompts prompts, QWidget* parent)
    : QDialog(parent), m_prompts(std::move(prompts)), m_radios(new QButtonGroup(this))
{
    setWindowTitle(Text(1001));
    auto* layout = new QVBoxLayout(this);
    auto* radios = new QGridLayout;
    int shown = 0;
    for (int category : kShownOrder) {
        auto* radio = SetDlgCtrlId(new QRadioButton(RadioText(category), this), RadioId(category));
        // The button id is the category itself, so idClicked hands OnCategory a category, not a
        // position.
        m_radios->addButton(radio, category);
        // Three radios per row, in kShownOrder.
        radios->addWidget(radio, shown / 3, shown % 3);
        ++shown;
    }
    layout->addLayout(radios);
    m_list = SetDlgCtrlId(new QListWidget(this), IDC_LIST);
    m_list->setMinimumSize(360, 240);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    auto* import = SetDlgCtrlId(new QPushButton(Text(1009), this), IDC_IMPORT);
    auto* exportButton = SetDlgCtrlId(new QPushButton(Text(1010), this), IDC_EXPORT);
    auto* ok = SetDlgCtrlId(new QPushButton(Text(1004), this), IDC_OK);
    auto* cancel = SetDlgCtrlId(new QPushButton(Text(1005), this), IDC_CANCEL);
    // Only OK is the default button, so Enter in the dialog presses OK.
    for (QPushButton* b : {import, exportButton, cancel})
        b->setAutoDefault(false);
    ok->setDefault(true);
    buttons->addWidget(import);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_radios, &QButtonGroup::idClicked, this, &CRuleZXDialog::OnCategory);
    connect(ok, &QPushButton::clicked, this, &CRuleZXDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CRuleZXDialog::reject);
    connect(import, &QPushButton::clicked, this, &CRuleZXDialog::OnImport);
    connect(exportButton, &QPushButton::clicked, this, &CRuleZXDialog::OnExport);

    m_lists = vx::ReadWiringLists();
    // setChecked does not emit clicked, so OnCategory does not run here; Fill uses m_category as
    // it already stands.
    m_radios->button(vx::kWiringStatic)->setChecked(true);
    Fill();
}

void CRuleZXDialog::OnCategory(int category)
{
    if (category < 0 || category >= vx::kWiringCategories)
        return;
    m_category = category;
    // Checking the radio again keeps it in step when OnCategory is called from code rather than by
    // a click.
    m_radios->button(category)->setChecked(true);
    Fill();
}

void CRuleZXDialog::Fill()
{
    m_list->clear();
    const bool user = m_category == vx::kWiringUser;
    // Import and Export are hidden for every category except the user one.
    GetDlgItem(this, IDC_IMPORT)->setVisible(user);
    GetDlgItem(this, IDC_EXPORT)->setVisible(user);
    m_entries = vx::WiringEntries(m_lists, m_category, PresetName);
    for (const vx::WiringListEntry& e : m_entries)
        m_list->addItem(e.text);
}

void CRuleZXDialog::Message(int key)
{
    if (m_prompts.message)
        m_prompts.message(this, Text(key), Text(1007), MB_OK | MB_ICONERROR);
}

void CRuleZXDialog::OnOK()
{
    const int row = m_list->currentRow();
    // With no row selected (currentRow -1), OK does nothing and the dialog stays open.
    if (row < 0 || row >= int(m_entries.size()))
        return;
    const vx::WiringListEntry& entry = m_entries[std::size_t(row)];
    const QString path = vx::WiringPathFor(m_category, entry);
    // An entry without a path counts as a file that cannot be opened (text 1008); any other
    // failure shows text 1006.
    switch (path.isEmpty() ? vx::WiringFileStatus::CannotOpen : vx::LoadWiringIntoLive(path, entry.text)) {
    case vx::WiringFileStatus::Ok:
        accept();
        return;
    case vx::WiringFileStatus::CannotOpen:
        Message(1008);
        return;
    default:
        Message(1006);
        return;
    }
}

void CRuleZXDialog::OnImport()
{
    if (!m_prompts.openFile)
        return;
    const QString chosen = m_prompts.openFile(this, QStringLiteral("*.zx|*.zx||"));
    if (chosen.isEmpty())
        return;
    QString name;
    switch (vx::ImportUserWiring(chosen, name)) {
    case vx::WiringCopy::Copied:
        break;
    case vx::WiringCopy::NotWiring:
        Message(1006);
        return;
    // An unreadable file ends the import without a message; every other failure except NotWiring
    // shows text 1012.
    case vx::WiringCopy::Unreadable:
        return;
    default:
        Message(1012);
        return;
    }
    // A name already in the list, compared by its shown text, is not added again.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text() == name)
            return;
    // The new entry is appended to both m_entries and the list, which keeps their rows aligned,
    // and is then selected.
    m_entries.push_back({name, -1});
    m_list->addItem(name);
    m_list->setCurrentRow(m_list->count() - 1);
}

void CRuleZXDialog::OnExport()
{
    const int row = m_list->currentRow();
    // Export needs a selected row and a folder callback; the entry's shown text names the wiring
    // to copy.
    if (row < 0 || row >= int(m_entries.size()) || !m_prompts.chooseFolder)
        return;
    const QString folder = m_prompts.chooseFolder(this);
    if (folder.isEmpty())
        return;
    if (vx::ExportUserWiring(m_entries[std::size_t(row)].text, folder) != vx::WiringCopy::Copied)
        Message(1012);
}
