/*
 * Shows the entries of a vx::ModuleLibrary in a list, one item per entry in the same order, each
 * item also holding the entry's path. Every folder change or search refills the list through
 * ShowEntries, which also clears the description. Selecting a module reads its info file into the
 * read-only description edits, and double-clicking a non-module entry opens it. OK loads the
 * selected module into the live set-up, and Import copies a chosen file into the library; both
 * report failures through the optional prompts. On opening, the dialog goes to the folder of the
 * module path stored in the settings file and selects that module.
 */
#include "hardware/ui/CModuleSelectDialog.h"

#include "hardware/LibraryFiles.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/sys/FileUtil.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr char kSection[] = "DIALOG_MODULESELECT";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

// A folder or module name as the language file names it, or the name itself.
QString DisplayName(const QString& name)
{
    // A name with no text in the language section is shown as it stands, so a numbered folder
    // without an entry shows its number.
    const QString text = LoadLangText(g_langText, kSection, name);
    return text.isEmpty() ? name : text;
}

// The four list icons, in the order of vx::ModuleIcon.
QIcon ListIcon(int icon)
{
    // Any icon value not matched below, including an unknown one, gets the plain folder icon.
    QStyle* style = QApplication::style();
    switch (icon) {
    case vx::kIconUp:
        return style->standardIcon(QStyle::SP_FileDialogToParent);
    case vx::kIconModule:
        return style->standardIcon(QStyle::SP_FileIcon);
    case vx::kIconMainFolder:
        return style->standardIcon(QStyle::SP_DirHomeIcon);
    default:
        return style->standardIcon(QStyle::SP_DirIcon);
    }
}

// The information edits: the description fields, then the parameter lines.
constexpr int kInfoEdits[] = {1455, 1456, 1457, 1458, 1459, 1010, 1011, 1012, 1013, 1014, 1015};

} // namespace

CModuleSelectDialog::CModuleSelectDialog(LibraryPrompts prompts, QWidget* parent)
    : QDialog(parent), m_prompts(std::move(prompts)), m_library(vx::ModuleLibraryFolder(), DisplayName, Text(1025))
{
    setWindowTitle(Text(1000));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(SetDlgCtrlId(new QLabel(Text(1001), this), IDC_SEARCH_LABEL));
    auto* search = SetDlgCtrlId(new QLineEdit(this), IDC_SEARCH);
    top->addWidget(search, 1);
    layout->addLayout(top);
    m_path = SetDlgCtrlId(new QLabel(this), IDC_PATH);
    layout->addWidget(m_path);

    auto* body = new QHBoxLayout;
    m_list = SetDlgCtrlId(new QListWidget(this), IDC_LIST);
    m_list->setIconSize(QSize(24, 24));
    m_list->setMinimumSize(260, 320);
    body->addWidget(m_list, 1);
    auto* group = SetDlgCtrlId(new QGroupBox(Text(1002), this), IDC_GROUP);
    auto* grid = new QGridLayout(group);
    // Eleven rows: row i pairs label id 1444+i (text key 1003+i) with edit kInfoEdits[i]. The
    // first five edits are IDC_SPEC to IDC_WIRING_TYPE and the rest are IDC_CHIP to IDC_REMARKS.
    for (int i = 0; i < 11; ++i) {
        grid->addWidget(SetDlgCtrlId(new QLabel(Text(1003 + i), group), 1444 + i), i, 0);
        auto* edit = SetDlgCtrlId(new QLineEdit(group), kInfoEdits[i]);
        edit->setReadOnly(true);
        edit->setMinimumWidth(200);
        grid->addWidget(edit, i, 1);
    }
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setBold(true);
    // Only the remarks edit, the last of kInfoEdits, is bold.
    GetDlgItem<QLineEdit>(this, IDC_REMARKS)->setFont(bold);
    body->addWidget(group);
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    auto* import = SetDlgCtrlId(new QPushButton(Text(1030), this), IDC_IMPORT);
    buttons->addWidget(import);
    buttons->addStretch();
    auto* ok = SetDlgCtrlId(new QPushButton(Text(1014), this), IDC_OK);
    auto* cancel = SetDlgCtrlId(new QPushButton(Text(1015), this), IDC_CANCEL);
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    import->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(search, &QLineEdit::textChanged, this, &CModuleSelectDialog::OnSearchChange);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnDoubleClick(m_list->row(item)); });
    connect(m_list, &QListWidget::currentRowChanged, this, &CModuleSelectDialog::OnSelectionChange);
    connect(ok, &QPushButton::clicked, this, &CModuleSelectDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CModuleSelectDialog::reject);
    connect(import, &QPushButton::clicked, this, &CModuleSelectDialog::OnImport);

    // Open where the last module was loaded from, with it selected.
    using namespace SettingKey;
    // The stored setting is turned into a module path. An empty result means nothing is
    // remembered, and the library's top level is shown instead.
    const QString remembered = vx::ModulePathFromSetting(ReadIniString(
        QString::fromLatin1(kConfig), QString::fromLatin1(kCurrentModulePath), QString::fromLatin1(kSettingFile)));
    if (remembered.isEmpty()) {
        m_library.ShowTopLevel();
        ShowEntries();
    } else {
        // The parent folder of the remembered module is opened, and its module is looked up by
        // exact path. If no entry matches, no row is selected.
        m_library.OpenFolder(GetParentPath(remembered));
        ShowEntries();
        for (int i = 0; i < int(m_library.Entries().size()); ++i)
            if (m_library.Entries()[std::size_t(i)].IsModule() &&
                m_library.Entries()[std::size_t(i)].path == remembered)
                m_list->setCurrentRow(i);
    }
    // Runs once more so the description matches the final selection in either branch. With no
    // module selected it only clears the edits.
    OnSelectionChange();
}

CModuleSelectDialog::~CModuleSelectDialog() = default;

QString CModuleSelectDialog::ModuleText(int key) const
{
    return Text(key);
}

void CModuleSelectDialog::ShowEntries()
{
    // Signals are blocked while the list is cleared and refilled, so currentRowChanged does not
    // run OnSelectionChange for passing rows; the description is cleared once at the end.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const vx::ModuleEntry& e : m_library.Entries()) {
        auto* item = new QListWidgetItem(ListIcon(e.icon), e.text, m_list);
        // Handlers look rows up in m_library.Entries() by index, so the list rows must stay in
        // Entries order.
        item->setData(Qt::UserRole, e.path);
    }
    m_path->setText(m_library.Label());
    ClearDescription();
}

void CModuleSelectDialog::ClearDescription()
{
    for (int id : kInfoEdits)
        GetDlgItem<QLineEdit>(this, id)->clear();
}

void CModuleSelectDialog::OnSearchChange()
{
    m_library.Search(GetDlgItem<QLineEdit>(this, IDC_SEARCH)->text());
    ShowEntries();
}

void CModuleSelectDialog::OnDoubleClick(int row)
{
    // Out-of-range rows and module rows are ignored. Only folder and up entries are activated.
    if (row < 0 || row >= int(m_library.Entries().size()) || m_library.Entries()[std::size_t(row)].IsModule())
        return;
    // Activate changes the library's entries, so the list is rebuilt to match.
    m_library.Activate(row);
    ShowEntries();
}

void CModuleSelectDialog::OnSelectionChange()
{
    ClearDescription();
    const int row = m_list->currentRow();
    // A folder row, or no selection, leaves every description edit empty.
    if (row < 0 || row >= int(m_library.Entries().size()) || !m_library.Entries()[std::size_t(row)].IsModule())
        return;
    vx::ModuleInfoFileData file;
    // A file that cannot be read, or one DescribeModule marks unreadable, also leaves the edits
    // empty.
    if (vx::ReadModuleInfoFile(m_library.Entries()[std::size_t(row)].path, file) != vx::ModuleFileStatus::Ok)
        return;
    const vx::ModuleDescriptionView view = vx::DescribeModule(file, g_langText.languageNumber);
    if (!view.readable)
        return;
    for (int i = 0; i < 4; ++i)
        GetDlgItem<QLineEdit>(this, IDC_SPEC + i)->setText(view.fields[i]);
    GetDlgItem<QLineEdit>(this, IDC_WIRING_TYPE)->setText(LoadLangText(g_langText, "ROVEROD", "WiringType"));
    // Remarks are shown only when languageNumber is 1; other languages leave that edit empty.
    if (g_langText.languageNumber == 1)
        GetDlgItem<QLineEdit>(this, IDC_REMARKS)->setText(view.remarks);
    GetDlgItem<QLineEdit>(this, IDC_CHIP)->setText(Text(1029));
    GetDlgItem<QLineEdit>(this, IDC_DECODER)->setText(Text(view.decoderKey));
    QString order;
    // Each of the four colour positions shows a language text when its key is nonzero, and
    // otherwise its raw number. For example, keys {0, k, 0, 0} with values {2, x, 1, 3} give "2" +
    // Text(k) + "1" + "3".
    for (int i = 0; i < 4; ++i)
        order += view.colourKeys[i] ? Text(view.colourKeys[i]) : QString::number(view.colourValues[i]);
    GetDlgItem<QLineEdit>(this, IDC_COLOUR_ORDER)->setText(order);
    GetDlgItem<QLineEdit>(this, IDC_OE)->setText(Text(view.oeKey));
    GetDlgItem<QLineEdit>(this, IDC_DA)->setText(Text(view.daKey));
}

void CModuleSelectDialog::Message(int key)
{
    // Without a message prompt, failures are silent.
    if (m_prompts.message)
        m_prompts.message(this, Text(key), Text(1028), MB_OK | MB_ICONERROR);
}

void CModuleSelectDialog::OnOK()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(m_library.Entries().size()) || !m_library.Entries()[std::size_t(row)].IsModule())
        return;
    // Only Ok closes the dialog. CannotOpen shows text 1026, and every other status shows 1027.
    switch (vx::LoadModuleIntoLive(m_library.Entries()[std::size_t(row)].path)) {
    case vx::ModuleFileStatus::Ok:
        accept();
        return;
    case vx::ModuleFileStatus::CannotOpen:
        Message(1026);
        return;
    default:
        Message(1027);
        return;
    }
}

void CModuleSelectDialog::OnImport()
{
    if (!m_prompts.openFile)
        return;
    // The filter string is passed unchanged to the openFile prompt, and an empty result means the
    // operator cancelled.
    const QString chosen = m_prompts.openFile(this, QStringLiteral("*.mzxx|*.mzxx||"));
    if (chosen.isEmpty())
        return;
    // Only NotModule and CopyFailed produce a message. Success shows nothing, and the list is not
    // refilled here.
    switch (vx::ImportModuleFile(chosen)) {
    case vx::ModuleImport::NotModule:
        Message(1027);
        break;
    case vx::ModuleImport::CopyFailed:
        Message(1031);
        break;
    default:
        break;
    }
}
