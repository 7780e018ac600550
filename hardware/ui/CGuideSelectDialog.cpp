/*
 * Builds the guide chooser: two radio buttons in a QButtonGroup with their choice values as ids,
 * plus OK and Cancel. The constructor checks the radio for the choice stored in the settings file.
 * Only accept() writes the checked choice back, before closing, so Cancel leaves the stored choice
 * unchanged.
 */
#include "hardware/ui/CGuideSelectDialog.h"

#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr char kSection[] = "DIALOG_GUIDESELECT";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

} // namespace

CGuideSelectDialog::CGuideSelectDialog(QWidget* parent) : QDialog(parent)
{
    using namespace SettingKey;
    setWindowTitle(Text(1000));
    auto* layout = new QVBoxLayout(this);
    auto* library = SetDlgCtrlId(new QRadioButton(Text(1001), this), IDC_LIBRARY);
    auto* wizard = SetDlgCtrlId(new QRadioButton(Text(1002), this), IDC_WIZARD);
    layout->addWidget(library);
    layout->addWidget(wizard);
    auto* group = new QButtonGroup(this);
    group->addButton(library, kModuleLibrary);
    group->addButton(wizard, kWizard);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = SetDlgCtrlId(new QPushButton(Text(1003), this), IDC_OK);
    auto* cancel = SetDlgCtrlId(new QPushButton(Text(1004), this), IDC_CANCEL);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CGuideSelectDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CGuideSelectDialog::reject);

    // Any stored value other than kWizard, for example 2 or -1, selects the module library, so one
    // radio is always checked when the dialog opens.
    m_choice = ReadIniInt(kConfig, kGuideType, kSettingFile) == kWizard ? kWizard : kModuleLibrary;
    (m_choice == kWizard ? wizard : library)->setChecked(true);
}

void CGuideSelectDialog::accept()
{
    using namespace SettingKey;
    // Only the wizard radio is read, because the group keeps one radio checked and unchecked means
    // library. m_choice is set before QDialog::accept, so Choice() is valid once exec() returns.
    m_choice = GetDlgItem<QRadioButton>(this, IDC_WIZARD)->isChecked() ? kWizard : kModuleLibrary;
    WriteIniInt(kConfig, kGuideType, m_choice, kSettingFile);
    QDialog::accept();
}
