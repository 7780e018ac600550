// The module library and the wiring chooser on real widgets over a temporary program folder:
// opening at the remembered module with its description, moving through the folders, searching,
// loading (OK), importing and exporting, and the messages of files that cannot be used.
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/LibraryFiles.h"
#include "hardware/ModuleInfoFile.h"
#include "hardware/WiringFile.h"
#include "hardware/ui/CModuleSelectDialog.h"
#include "hardware/ui/CRuleZXDialog.h"
#include "hardware/ui/CSaveModuleInfoDialog.h"
#include "hardware/ui/CSaveToUserdefinedDialog.h"
#include "hardware/ui/ModuleExportPrompt.h"
#include "hardware/AccessCodes.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

namespace sp = vx::sp;

namespace {

class LibraryDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        // Every test runs inside this temporary program folder; the rest of the set-up builds its
        // Language, module and RovErod trees.
        ASSERT_TRUE(m_home.IsValid());
        QDir().mkpath(m_home.File("Language"));
        for (const char* f : {"english.ini", "chinese.ini"})
            QFile::copy(QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language/") + f, m_home.File("Language/") + f);
        // A fresh text table on the two copied language files, so no texts loaded by an earlier
        // test remain.
        g_langText = CLangText();
        g_langText.SetLanguage(2);
        ResetProcessState();
        // Fills the live wiring table with 0x44; the wizard export test expects that byte in the
        // exported table.
        std::memset(g_wiringTable, 0x44, kWiringTableSize);
        // The module tree has two subfolders of 100000, and RovErod holds the user folder plus two
        // folders with UTF-8 names; outside is the source and target for imports and exports.
        for (const char* f : {"module/100000/1032", "module/100000/2000", "RovErod/UserDefined", "RovErod/ZB全彩系列",
                              "RovErod/ZB单双色系列", "outside"})
            QDir().mkpath(m_home.File(QString::fromUtf8(f)));
        ScreenParams block{};
        block.setU8(sp::kDecoderType, 1);
        block.setU8(sp::kOePolarity, 1);
        block.setU8(sp::kModuleWidth, 64);
        block.setU8(sp::kModuleDataWidth, 64);
        for (int i = 0; i < 4; ++i)
            block.setU8(sp::kColourMap + std::size_t(i), uint8_t((i + 1) % 4));
        std::vector<uint8_t> table(kWiringTableSize, 0x21);
        // The description is fields joined by ^: the spec field shows "P10" and the HUB field
        // shows "HUB75", the fourth field; the table is all 0x21, which the load check reads back
        // at index 8000.
        ASSERT_TRUE(vx::WriteModuleInfoFile(m_home.File("module/100000/1032/P10.mzxx"), block, table.data(),
                                            table.size(), QStringLiteral("P10^X1^32*16^HUB75^^note")));
        // A six-byte file that the library lists as "Broken" but that shows no description and is
        // refused on OK.
        Write("module/100000/1032/Broken.mzxx",
              QByteArray("\x56\x34\x12\xEA"
                         "xx",
                         6));
        ScreenParams figures{};
        figures.setU8(sp::kModuleWidth, 32);
        figures.setU8(sp::kModuleHeight, 16);
        figures.setU8(sp::kScanLines, 3);
        std::vector<uint8_t> wiring(kWiringTableSize, 0x55);
        for (const char* f : {"RovErod/1201.zx", "RovErod/1301.zx", "RovErod/1702.zx", "RovErod/UserDefined/mine.zx"})
            ASSERT_TRUE(vx::WriteWiringFile(m_home.File(QString::fromUtf8(f)), figures, wiring.data(), wiring.size()));
        // 8200 bytes of 'x' named like a preset: listed in its category but refused when loaded.
        Write("RovErod/1202.zx", QByteArray(8200, 'x'));
        // The prompts stand in for the file and folder dialogs: messages are recorded and answered
        // IDOK, and the chosen paths are whatever m_open and m_folder hold when a prompt is
        // called.
        m_prompts.message = [this](QWidget*, const QString& text, const QString&, int) {
            m_messages << text;
            return int(IDOK);
        };
        m_prompts.openFile = [this](QWidget*, const QString&) { return m_open; };
        m_prompts.chooseFolder = [this](QWidget*) { return m_folder; };
    }
    void Write(const char* relative, const QByteArray& data)
    {
        QFile f(m_home.File(QString::fromUtf8(relative)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QStringList Texts(const QListWidget* list)
    {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    }
    static QString Module(int key) { return LoadLangText(g_langText, "DIALOG_MODULESELECT", key); }
    static QString Rule(int key) { return LoadLangText(g_langText, "DIALOG_RULEZX", key); }

    TestProgramHome m_home;
    LibraryPrompts m_prompts;
    QStringList m_messages;
    QString m_open, m_folder;
};

} // namespace

TEST_F(LibraryDialogsTest, ModuleLibraryOpensAtTheRememberedModuleAndLoadsIt)
{
    using namespace SettingKey;
    // The remembered module path is backslash-separated and relative to module/.
    WriteIniString(kConfig, kCurrentModulePath, "100000\\1032\\P10.mzxx", kSettingFile);
    CModuleSelectDialog d(m_prompts);
    auto* list = GetDlgItem<QListWidget>(&d, CModuleSelectDialog::IDC_LIST);
    // Row 0 is the up entry (text 1025), then the folder's modules by name; row 2 is the
    // remembered P10.
    EXPECT_EQ(Texts(list), (QStringList{Module(1025), "Broken", "P10"}));
    EXPECT_EQ(list->currentRow(), 2);
    // The path label shows each folder by its language text, not its number.
    EXPECT_EQ(GetDlgItem<QLabel>(&d, CModuleSelectDialog::IDC_PATH)->text(),
              "..\\" + Module(100000) + "\\" + Module(1032) + "\\");
    // The description: four fields, the wiring type text, the parameter lines.
    auto edit = [&](int id) { return GetDlgItem<QLineEdit>(&d, id)->text(); };
    EXPECT_EQ(edit(CModuleSelectDialog::IDC_SPEC), "P10");
    EXPECT_EQ(edit(CModuleSelectDialog::IDC_HUB), "HUB75");
    EXPECT_EQ(edit(CModuleSelectDialog::IDC_WIRING_TYPE), LoadLangText(g_langText, "ROVEROD", "WiringType"));
    EXPECT_EQ(edit(CModuleSelectDialog::IDC_DECODER), Module(1017));
    EXPECT_EQ(edit(CModuleSelectDialog::IDC_COLOUR_ORDER), "RGBX");
    EXPECT_EQ(edit(CModuleSelectDialog::IDC_OE), Module(1022));
    EXPECT_TRUE(edit(CModuleSelectDialog::IDC_REMARKS).isEmpty()); // English: no remarks

    // A broken module shows nothing and is refused on OK; the dialog stays.
    list->setCurrentRow(1);
    EXPECT_TRUE(edit(CModuleSelectDialog::IDC_SPEC).isEmpty());
    // The failed OK adds only message 1027, and result stays 0, so the dialog is not accepted.
    d.OnOK();
    EXPECT_EQ(m_messages, QStringList{Module(1027)});
    EXPECT_EQ(d.result(), 0);

    // Up leads to module/100000: its folders in order.
    d.OnDoubleClick(0);
    // Folders with a language text show it (1032), others their plain name (2000).
    EXPECT_EQ(Texts(list), (QStringList{Module(1025), Module(1032), "2000"}));
    d.OnDoubleClick(1);
    list->setCurrentRow(2);
    d.OnOK();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    // Loading copies the module into the globals (width 64, table bytes 0x21) and stores its path
    // again as the remembered one.
    EXPECT_EQ(g_screenParams.u8(sp::kModuleWidth), 64);
    EXPECT_EQ(g_wiringTable[8000], 0x21);
    EXPECT_EQ(ReadIniString(kConfig, kCurrentModulePath, kSettingFile), "100000\\1032\\P10.mzxx");
}

TEST_F(LibraryDialogsTest, ModuleLibrarySearchesAndImports)
{
    using namespace SettingKey;
    // A remembered path leading out of module/ is not followed: the top level.
    WriteIniString(kConfig, kCurrentModulePath, "..\\..\\etc\\x.mzxx", kSettingFile);
    CModuleSelectDialog d(m_prompts);
    auto* list = GetDlgItem<QListWidget>(&d, CModuleSelectDialog::IDC_LIST);
    // The ".." path is ignored and the list opens at the top level, which holds only the 100000
    // folder.
    EXPECT_EQ(Texts(list), QStringList{Module(100000)});
    GetDlgItem<QLineEdit>(&d, CModuleSelectDialog::IDC_SEARCH)->setText("p1");
    // The search is case-insensitive: "p1" finds P10 below the top level, listed after the up
    // entry; clearing it restores the top level.
    EXPECT_EQ(Texts(list), (QStringList{Module(1025), "P10"}));
    GetDlgItem<QLineEdit>(&d, CModuleSelectDialog::IDC_SEARCH)->clear();
    EXPECT_EQ(Texts(list), QStringList{Module(100000)});

    m_open = m_home.File("module/100000/1032/P10.mzxx");
    GetDlgItem<QPushButton>(&d, CModuleSelectDialog::IDC_IMPORT)->click();
    // An imported module is copied into module/999000 under its own name.
    EXPECT_TRUE(QFileInfo::exists(m_home.File("module/999000/P10.mzxx")));
    m_open = m_home.File("RovErod/1201.zx");
    GetDlgItem<QPushButton>(&d, CModuleSelectDialog::IDC_IMPORT)->click();
    // A wiring file is not a module: message 1027 and no copy is made.
    EXPECT_EQ(m_messages, QStringList{Module(1027)});
    EXPECT_FALSE(QFileInfo::exists(m_home.File("module/999000/1201.mzxx")));
}

TEST_F(LibraryDialogsTest, WiringChooserListsLoadsImportsAndExports)
{
    CRuleZXDialog d(m_prompts);
    auto* list = GetDlgItem<QListWidget>(&d, CRuleZXDialog::IDC_LIST);
    // Import starts hidden, and no category is listed until a radio button is chosen.
    EXPECT_FALSE(GetDlgItem(&d, CRuleZXDialog::IDC_IMPORT)->isVisibleTo(&d));
    EXPECT_TRUE(Texts(list).isEmpty()); // no static presets here
    GetDlgItem<QRadioButton>(&d, CRuleZXDialog::RadioId(vx::kWiringScan4))->click();
    // The 4-scan category lists 1201 and the oversized 1202 by their ROVEROD texts; 1301 appears
    // in neither checked category.
    EXPECT_EQ(Texts(list),
              (QStringList{LoadLangText(g_langText, "ROVEROD", "1201"), LoadLangText(g_langText, "ROVEROD", "1202")}));
    GetDlgItem<QRadioButton>(&d, CRuleZXDialog::RadioId(vx::kWiringScan32))->click();
    EXPECT_EQ(d.Entries().size(), 1u);
    EXPECT_EQ(d.Entries()[0].number, 1702);

    // A preset whose file is not a wiring is refused; the chooser stays.
    d.OnCategory(vx::kWiringScan4);
    list->setCurrentRow(1);
    d.OnOK();
    // Row 1 is the 8200-byte 1202, refused with text 1006 while the chooser stays open.
    EXPECT_EQ(m_messages, QStringList{Rule(1006)});
    EXPECT_EQ(d.result(), 0);

    // The user's wirings: import (no second entry for a name listed), export, load.
    d.OnCategory(vx::kWiringUser);
    // Export shows only in the user category.
    EXPECT_TRUE(GetDlgItem(&d, CRuleZXDialog::IDC_EXPORT)->isVisibleTo(&d));
    EXPECT_EQ(Texts(list), QStringList{"mine"});
    QFile::copy(m_home.File("RovErod/1201.zx"), m_home.File("outside/theirs.zx"));
    m_open = m_home.File("outside/theirs.zx");
    d.OnImport();
    d.OnImport();
    // The second import of the same name adds no entry; the imported wiring is selected at row 1.
    EXPECT_EQ(Texts(list), (QStringList{"mine", "theirs"}));
    EXPECT_EQ(list->currentRow(), 1);
    list->setCurrentRow(0);
    m_folder = m_home.File("outside");
    d.OnExport();
    // The export writes the selected wiring (mine) into the folder the prompt returned.
    EXPECT_TRUE(QFileInfo::exists(m_home.File("outside/mine.zx")));
    d.OnOK();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    // Loading sets the wiring name and copies the file's figures and table (0x55) into the
    // globals.
    EXPECT_EQ(std::u16string(g_wiringName), u"mine");
    EXPECT_EQ(g_screenParams.u8(sp::kModuleWidth), 32);
    EXPECT_EQ(g_screenParams.u8(sp::kScanLines), 3);
    EXPECT_EQ(g_wiringTable[8000], 0x55);
}

TEST_F(LibraryDialogsTest, NamePromptAndDescriptionForm)
{
    CSaveToUserdefinedDialog prompt(m_prompts);
    prompt.accept();
    // An empty name is refused with this fixed message, whatever the language.
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("走线名不能为空!")});
    EXPECT_EQ(prompt.result(), 0);
    GetDlgItem<QLineEdit>(&prompt, CSaveToUserdefinedDialog::IDC_NAME)->setText(" ");
    prompt.accept();
    // The name is not trimmed: a single space is accepted and returned as is.
    EXPECT_EQ(prompt.result(), int(QDialog::Accepted));
    EXPECT_EQ(prompt.Name(), " ");

    CSaveModuleInfoDialog form;
    GetDlgItem<QLineEdit>(&form, CSaveModuleInfoDialog::IDC_FIRST_FIELD)->setText("P10");
    GetDlgItem<QLineEdit>(&form, CSaveModuleInfoDialog::IDC_FIRST_FIELD + 5)->setText("r");
    GetDlgItem<QPushButton>(&form, CSaveModuleInfoDialog::IDC_OK)->click();
    // Six fields joined by ^, so with only the first (P10) and sixth (r) filled the text is
    // "P10^^^^^r".
    EXPECT_EQ(form.Description(), "P10^^^^^r");
}

TEST_F(LibraryDialogsTest, WizardExportWritesTheModuleAndItsLibraryCopy)
{
    g_screenParams.setU8(sp::kModuleWidth, 48);
    QString chosen;
    m_prompts.saveFile = [&chosen](QWidget*, const QString&) { return chosen; };
    g_factoryFlag = 0;
    // An empty path from the save prompt counts as cancelled: false, nothing written.
    EXPECT_FALSE(ExportModuleFile(nullptr, m_prompts)); // cancelled
    chosen = m_home.File("outside/Wall");
    ASSERT_TRUE(ExportModuleFile(nullptr, m_prompts));
    vx::ModuleInfoFileData file;
    // The extension is added to the chosen name.
    ASSERT_EQ(vx::ReadModuleInfoFile(m_home.File("outside/Wall.mzxx"), file), vx::ModuleFileStatus::Ok);
    // Without the factory flag no description is asked for: six empty fields give "^^^^^".
    EXPECT_EQ(file.description, u"^^^^^");
    EXPECT_EQ(file.params.u8(sp::kModuleWidth), 48);
    EXPECT_EQ(file.table[100], 0x44);
    // Each export also leaves a copy in module/999000.
    EXPECT_TRUE(QFileInfo::exists(m_home.File("module/999000/Wall.mzxx")));

    // With the factory level the description is asked for.
    g_factoryFlag = 1;
    // The timer fires inside the description form's modal loop, fills the first field and accepts,
    // so the export finishes without user input.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<CSaveModuleInfoDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        GetDlgItem<QLineEdit>(form, CSaveModuleInfoDialog::IDC_FIRST_FIELD)->setText("P6");
        form->accept();
    });
    chosen = m_home.File("outside/Wall.mzxx");
    ASSERT_TRUE(ExportModuleFile(nullptr, m_prompts));
    ASSERT_EQ(vx::ReadModuleInfoFile(m_home.File("module/999000/Wall.mzxx"), file), vx::ModuleFileStatus::Ok);
    // The chosen name already ends in .mzxx and the same Wall.mzxx in the library is replaced with
    // the new description.
    EXPECT_EQ(file.description, u"P6^^^^^");
    g_factoryFlag = 0;

    // A file that cannot be written is reported and keeps the wizard open.
    chosen = m_home.File("no/such/folder/x");
    EXPECT_FALSE(ExportModuleFile(nullptr, m_prompts));
    // The failure is reported with DIALOG_SMARTSET text 1018, the last message recorded.
    EXPECT_EQ(m_messages.last(), LoadLangText(g_langText, "DIALOG_SMARTSET", 1018));
}
