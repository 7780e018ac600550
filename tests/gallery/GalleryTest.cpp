// The window gallery: every dialog of the programs and the main window with its editor panels
// (a record of each area type selected in turn), opened offscreen at their real sizes in each
// language of the delivered Language/ folder, and a pseudo-long language made from the English
// texts (each text a half longer) that stands for the languages whose texts run longest. Each
// view is written to gallery/<language>/<window>.png in the build folder and held to the
// readability rules of LayoutCheck.
#include "GalleryWindows.h"
#include "LayoutCheck.h"

#include "app/LanguageChoice.h"
#include "app/MainIds.h"
#include "app/ui/CVexaloDlg.h"
#include "app/ui/EditorPanels.h"
#include "app/ui/MainWindowParts.h"
#include "hardware/DeviceGlobals.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DlgItem.h"
#include "program/EditGlobals.h"
#include "program/SoftwareSettings.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kOut = QStringLiteral(VEXALO_TEST_BIN_DIR "/../gallery");

struct Language {
    std::string tag; // folder of its pictures
    int number;      // language number the program selects
    bool pseudo;     // the English texts made longer
};

void PrintTo(const Language& language, std::ostream* os)
{
    *os << language.tag;
}

// The languages of the delivered Language/ folder (each file once), then the pseudo-long one.
std::vector<Language> Languages()
{
    const QDir delivered(DeliveredPath());
    std::vector<Language> list;
    QStringList seen;
    for (int n = 1; n <= 9; ++n) {
        const QString file = LanguageFileName(n);
        if (seen.contains(file) || !QFileInfo::exists(delivered.filePath(file)))
            continue;
        seen << file;
        list.push_back({QFileInfo(file).baseName().toLower().toStdString(), n, false});
    }
    list.push_back({"pseudo-long", 2, true});
    return list;
}

// Every text of an English language file half as long again, with letters outside ASCII.
QByteArray PseudoLong(const QByteArray& english)
{
    QStringList out;
    for (const QString& line : QString::fromUtf8(english).split(QStringLiteral("\r\n"))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('[')) || eq <= 0) {
            out << line;
            continue;
        }
        const QString value = line.mid(eq + 1);
        // Short texts grow most in translation: twice and more.
        const int extra = value.size() < 10 ? int(value.size()) + 2 : int(std::ceil(value.size() * 0.5));
        // Words of a few letters, as a text that wraps has them.
        QString pad;
        for (int i = 1; i < extra; ++i)
            pad += (i % 6 == 0) ? QChar(' ') : QChar(0x0436);
        out << (value.isEmpty() ? line : line + QLatin1Char(' ') + pad);
    }
    return out.join(QStringLiteral("\r\n")).toUtf8();
}

// The language a language change in the gallery goes to and back from.
int OtherLanguage(const Language& language)
{
    return language.number == 2 ? 1 : 2;
}

// A program folder for one language, a copy of the delivered one (none of the operator's
// settings, parameter file or projects: no adapter is opened, a first start plays the example
// project): its Language/ folder holds English, the language and the one the language change
// goes through, and its settings choose the language.
class LanguageHome {
public:
    explicit LanguageHome(const Language& language)
    {
        EXPECT_TRUE(CopyDeliveredFolder(m_home.Path(), {QStringLiteral("Language")}));
        const QDir delivered(DeliveredPath());
        QDir().mkpath(m_home.File(QStringLiteral("Language")));
        const QString english = LanguageFileName(2);
        for (int number : {language.number, OtherLanguage(language)})
            if (number != 2)
                QFile::copy(delivered.filePath(LanguageFileName(number)), m_home.File(LanguageFileName(number)));
        if (language.pseudo) {
            QFile in(delivered.filePath(english));
            QFile out(m_home.File(english));
            EXPECT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
            out.write(PseudoLong(in.readAll()));
        } else {
            QFile::copy(delivered.filePath(english), m_home.File(english));
        }
        EXPECT_TRUE(WriteIniInt(QStringLiteral("CONFIG"), QStringLiteral("Language"), language.number,
                                m_home.File(QStringLiteral("Setting.cfg"))));
        g_langText = CLangText();
        g_langText.SetLanguage(language.number);
        // The windows face the way the program lays them out for the language.
        QApplication::setLayoutDirection(language.pseudo ? Qt::LeftToRight : LanguageLayoutDirection(language.number));
    }
    ~LanguageHome() { QApplication::setLayoutDirection(Qt::LeftToRight); }

private:
    TestProgramHome m_home;
};

class Gallery : public ::testing::TestWithParam<Language> {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    void SetUp() override
    {
        m_home = std::make_unique<LanguageHome>(GetParam());
        ResetProcessState();                       // the settings as the language's program folder holds them
        g_softwareSettings.LoadSoftwareSettings(); // as the program loads them before it starts
        m_folder = kOut + QLatin1Char('/') + QString::fromStdString(GetParam().tag);
        QDir().mkpath(m_folder);
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Writes the picture of `window` as `name` and records the faults of what it shows.
    void Look(QWidget* window, const QString& name)
    {
        Settle();
        EXPECT_TRUE(window->grab().save(m_folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        for (const QString& fault : CheckLayout(window))
            m_faults << name + QStringLiteral(": ") + fault;
    }

    // Each tab of each tab control of the window in turn (nested ones at their first tab).
    void LookAtTabs(QWidget* window, const QString& name)
    {
        Look(window, name);
        int n = 0;
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible())
                continue;
            ++n;
            for (int i = 1; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                Look(window, QStringLiteral("%1-tab%2-%3").arg(name).arg(n).arg(i));
            }
            tabs->setCurrentIndex(0);
        }
    }

    void Report()
    {
        EXPECT_TRUE(m_faults.isEmpty()) << m_faults.size() << " faults in " << GetParam().tag << ":\n"
                                        << m_faults.join(QLatin1Char('\n')).toStdString();
    }

    std::unique_ptr<LanguageHome> m_home;
    QString m_folder;
    QStringList m_faults;
};

std::string LanguageName(const ::testing::TestParamInfo<Language>& info)
{
    std::string name = info.param.tag;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

TEST_P(Gallery, DialogsAreReadable)
{
    for (const GalleryWindow& entry : GalleryWindows()) {
        std::unique_ptr<QWidget> window = entry.open();
        window->show();
        const int views = entry.views ? entry.views(window.get()) : 1;
        for (int v = 0; v < views; ++v) {
            if (entry.showView)
                entry.showView(window.get(), v);
            LookAtTabs(window.get(), views > 1 ? QStringLiteral("%1-%2").arg(entry.name).arg(v) : entry.name);
        }
    }
    Report();
}

// The main window as the program starts it from the delivered settings (shown, then started, so
// a first start plays the example project in the folded window), after Stop at its full height
// with its real editor panels (the screen, a program, and an area of each type), and after a
// language change; each at the size the program gives it there.
TEST_P(Gallery, MainWindowAndPanelsAreReadable)
{
    // The program's own parts, with prompts that answer at once and an end that ends nothing.
    MainWindowParts parts = DefaultMainWindowParts();
    parts.prompts.messageBox = [](QWidget*, const QString&, const QString&, int) { return int(IDOK); };
    parts.prompts.openFile = [](QWidget*, const QString&, const QString&) { return QString(); };
    parts.prompts.saveFile = [](QWidget*, const QString&, const QString&) { return QString(); };
    parts.endProcess = [](int) {};
    auto window = std::make_unique<CVexaloDlg>(std::move(parts));
    window->show();
    window->OnInitDialog();
    const auto command = [&](UINT id) { SendMessage(window->Handle(), WM_COMMAND, id, 0); };

    EXPECT_TRUE(window->m_playing);
    // The delivered settings name no adapter: none is opened, whatever the operator's folder holds.
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
    // Folded: the bars whole, and nothing else.
    EXPECT_GE(window->MainHeight(), kCompactHeight);
    EXPECT_LT(window->MainHeight(), window->FullHeight());
    Look(window.get(), QStringLiteral("main-playing"));
    command(cmd::kStop);
    EXPECT_EQ(window->MainHeight(), window->FullHeight());

    QTreeWidget* tree = window->Tree();
    tree->setCurrentItem(tree->topLevelItem(0));
    Look(window.get(), QStringLiteral("main-screen"));
    // The tree's items are made anew whenever the tree changes.
    const auto program = [tree] { return tree->topLevelItem(0)->child(0); };
    ASSERT_NE(program(), nullptr);
    tree->setCurrentItem(program());
    Look(window.get(), QStringLiteral("main-program"));
    const std::pair<UINT, const char*> areas[] = {
        {cmd::kAddTextArea, "text"},     {cmd::kAddMultiTextArea, "multi-line-text"},
        {cmd::kAddFileArea, "files"},    {cmd::kAddClockArea, "clock"},
        {cmd::kAddMirrorArea, "mirror"}, {cmd::kAddTableArea, "table"},
        {cmd::kAddTimerArea, "timer"},
    };
    for (const auto& [add, name] : areas) {
        tree->setCurrentItem(program());
        command(add);
        Look(window.get(), QStringLiteral("main-area-%1").arg(QLatin1String(name)));
        // The panels keep their places: the area panel on top, the others below it in their
        // order, all at their left edges.
        std::vector<QRect> shown;
        for (PanelKind kind : {PanelKind::Area, PanelKind::FileArea, PanelKind::Clock, PanelKind::Mirror,
                               PanelKind::Time, PanelKind::Effect})
            if (QWidget* w = window->Panel(kind)->Widget(); w->isVisible())
                shown.push_back(w->geometry());
        ASSERT_GE(shown.size(), 1u) << name;
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_GE(shown[i].top(), shown[i - 1].bottom()) << name;
    }
    EXPECT_GE(window->FullHeight(), kFullHeight);
    EXPECT_EQ(window->MainHeight(), window->FullHeight());
    // The first area again: its name, position and size are read whole in edits of their full
    // height.
    tree->setCurrentItem(program()->child(0));
    Look(window.get(), QStringLiteral("main-area-after-stop"));
    QWidget* area = window->Panel(PanelKind::Area)->Widget();
    EXPECT_TRUE(area->isVisible());
    for (int id : {1004, 1005, 1006, 1007, 1008}) {
        auto* edit = GetDlgItem<QLineEdit>(area, id);
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_TRUE(edit->isVisible()) << id;
        EXPECT_FALSE(edit->text().isEmpty()) << id;
        EXPECT_GE(edit->height(), edit->minimumSizeHint().height()) << id;
        EXPECT_GE(edit->width() - 8, edit->fontMetrics().horizontalAdvance(edit->text())) << id;
    }
    // A language change there and back.
    command(LanguageCommand(OtherLanguage(GetParam())));
    command(LanguageCommand(GetParam().number));
    Look(window.get(), QStringLiteral("main-after-language-change"));
    Report();
    window->OnDestroy();
}

INSTANTIATE_TEST_SUITE_P(Languages, Gallery, ::testing::ValuesIn(Languages()), LanguageName);
