// The parameter-file panel: the current file at opening, load (with and without a window size,
// refused files), save and save as, and reading back a card's stored file into the temporary
// file, the live set-up or a file of the operator's choice.
#include "hardware/ParamFilePanel.h"

#include "hardware/MainWindowMessages.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/ScreenParamDialogStore.h"
#include "hardware/ScreenParamFile.h"
#include "hardware/SetupDialogMessages.h"
#include "platform/sys/AppDir.h"

#include "ScreenParamDialogTestSupport.h"

#include <QDir>
#include <QFile>

namespace {

namespace sp = vx::sp;
using namespace SettingKey;

std::vector<uint8_t> ParamFileBytes(int brightness, int width, int height)
{
    ScreenParams p{};
    p.setU8(sp::kBrightness, uint8_t(brightness));
    CardLayout layout;
    AssignCardLayout(layout, 1, 3, nullptr);
    std::vector<uint8_t> bytes = SerializeScreenParamFile(p, layout, nullptr, 0, nullptr, width, height);
    FreeCardLayout(layout);
    return bytes;
}

// ASSERT_TRUE in a void helper only ends this helper on failure, so the calling test carries on
// with a missing or partly written file.
void WriteFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// A file that cannot be opened reads as an empty array, so a comparison against it fails instead
// of the test stopping.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Both fake dialogs record the filter they were given (and the save dialog its proposed name) and
// return whatever chosen holds at the moment of the call, so a test sets chosen before each Load,
// Save or SaveAs.
class ParamFilePanelTest : public ScreenParaTest {
protected:
    ParamFilePanel Panel()
    {
        ParamFilePanel::FileDialogs d;
        d.openFile = [this](const QString& filter) {
            filters << filter;
            return chosen;
        };
        d.saveFile = [this](const QString& filter, const QString& proposed) {
            filters << filter;
            proposals << proposed;
            return chosen;
        };
        // Open runs before the panel is handed back, so the current file is already resolved and
        // the live set-up already sent when a test first looks at it.
        ParamFilePanel panel(links, d);
        panel.Open();
        return panel;
    }
    // Reads the current-file entry straight from the settings store, so tests can check it apart
    // from what the panel reports.
    QString Current() const { return ReadIniString(kConfig, kCurrentConfigFile, kSettingFile); }

    QString chosen;
    QStringList filters, proposals;
};

TEST_F(ParamFilePanelTest, WithoutACurrentFileTheDefaultOneIsNamedAndCreatedBySaving)
{
    // Reset so the check below shows that Open itself sends the live set-up once.
    g_sendLive = 0;
    ParamFilePanel panel = Panel();
    const QString expected = GetAppDir() + "Config/NewConfig.pm";
    EXPECT_EQ(panel.Path(), expected);
    EXPECT_EQ(Current(), expected);
    EXPECT_EQ(g_sendLive, 1);
    // Open only names the default file; the file appears on disk at the first Save.
    EXPECT_FALSE(QFile::exists(expected));
    EXPECT_TRUE(panel.Save());
    EXPECT_TRUE(QFile::exists(expected));
}

TEST_F(ParamFilePanelTest, NamesAndExtension)
{
    // The suffix check is case-sensitive, and "apm" is left alone, so a lower-case "pm" ending is
    // kept even without a dot, while ".PM" and ".txt" still get ".pm" added.
    const std::pair<const char*, const char*> names[] = {
        {"a.pm", "a.pm"}, {"a.PM", "a.PM.pm"}, {"a", "a.pm"}, {"apm", "apm"}, {"a.txt", "a.txt.pm"}};
    for (const auto& [in, out] : names)
        EXPECT_EQ(WithPmExtension(in), out);
    // The default name is the timestamp's year, month, day, hour, minute and second, each
    // zero-padded, then ".pm".
    EXPECT_EQ(DefaultParamFileName(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "20260102030405.pm");
    EXPECT_EQ(ParamFileFilter(), Text("DIALOG_SAVESET", 1006) + "(*.pm)|*.pm||");
}

TEST_F(ParamFilePanelTest, LoadMakesTheFileCurrentAndPushesIt)
{
    // [LED] gets a known size first, so a load without a window size can be seen to leave it
    // alone.
    SetConfig(kLed, kWidth, 64);
    SetConfig(kLed, kHeight, 48);
    ParamFilePanel panel = Panel();
    const QString before = panel.Path();

    // Cancelled: nothing happens.
    EXPECT_FALSE(panel.Load());
    EXPECT_EQ(panel.Path(), before);

    // A file without a window size: [LED] and the output window stay.
    chosen = m_home->File("nosize");
    // No file named "nosize" exists, so Load falls back to the name with ".pm" appended, and that
    // name becomes the path and the current file.
    WriteFile(chosen + ".pm", ParamFileBytes(11, 0, 0));
    EXPECT_TRUE(panel.Load());
    EXPECT_EQ(panel.Path(), chosen + ".pm");
    EXPECT_EQ(Current(), chosen + ".pm");
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 11);
    EXPECT_EQ(g_cardLayout.columns, 3);
    EXPECT_EQ(Config(kLed, kWidth), 64);
    EXPECT_TRUE(toOutput.empty());
    EXPECT_EQ(toScreenPara, (std::vector<SentMessage>{{WM_RELOAD_PAGES, 0, 0, {}}}));
    // Without a window size no WM_SCREEN_SIZE is sent, and the main window receives two device
    // commands, with wParam 0 and then 2, in that order.
    EXPECT_EQ(toMain, (std::vector<SentMessage>{{WM_DEVICE_COMMAND, 0, 0, {}}, {WM_DEVICE_COMMAND, 2, 0, {}}}));

    // With a window size: [LED] and the windows follow it.
    toMain.clear();
    chosen = m_home->File("sized.pm");
    WriteFile(chosen, ParamFileBytes(12, 320, 160));
    EXPECT_TRUE(panel.Load());
    EXPECT_EQ(Config(kLed, kWidth), 320);
    EXPECT_EQ(Config(kLed, kHeight), 160);
    EXPECT_EQ(toOutput, (std::vector<SentMessage>{{WM_OUTPUT_GEOMETRY, 0, 0, {}}}));
    // The size travels as wParam and lParam, and it is the first thing the main window receives
    // from a sized load.
    EXPECT_EQ(toMain.front(), (SentMessage{WM_SCREEN_SIZE, 320, 160, {}}));
}

TEST_F(ParamFilePanelTest, ARefusedFileChangesNothingAndTheCloseSaveKeepsToTheCurrentFile)
{
    ParamFilePanel panel = Panel();
    const QString before = Current();
    // The live brightness is changed beforehand, so the check after the refused load shows the
    // live set-up was not replaced.
    g_screenParams.setU8(sp::kBrightness, 77);
    chosen = m_home->File("bad.pm");
    WriteFile(chosen, {'x', 'y', 1, 2, 3});
    EXPECT_FALSE(panel.Load());
    EXPECT_EQ(panel.Path(), before);
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 77);
    // The refusal box uses text 1007 with caption 1008 from the same section. Any later Load
    // failure is expected to show this same box.
    EXPECT_EQ(messages.last(), Box("DIALOG_SAVESET", 1007, Text("DIALOG_SAVESET", 1008), MB_OK | MB_ICONERROR));
    EXPECT_TRUE(toMain.empty());
    EXPECT_TRUE(toScreenPara.empty());

    // The save when the dialog closes goes to the current file, not over the refused one.
    EXPECT_TRUE(panel.Save());
    // The refused file still holds its five original bytes, so Save wrote to the current file
    // instead.
    EXPECT_EQ(ReadFile(chosen), QByteArray("xy\x01\x02\x03", 5));
    EXPECT_TRUE(QFile::exists(before));
}

TEST_F(ParamFilePanelTest, AnExistingChoiceIsTakenAsItIsAndAMissingOneIsRefused)
{
    ParamFilePanel panel = Panel();

    // An existing file named in upper case loads as it is.
    chosen = m_home->File("UPPER.PM");
    WriteFile(chosen, ParamFileBytes(21, 0, 0));
    EXPECT_TRUE(panel.Load());
    EXPECT_EQ(panel.Path(), chosen);
    EXPECT_EQ(Current(), chosen);
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 21);

    // A name that exists nowhere, with or without ".pm": nothing is loaded or pushed.
    for (const QString& missing : {m_home->File("absent"), m_home->File("gone.pm")}) {
        SCOPED_TRACE(missing.toStdString());
        toMain.clear();
        toScreenPara.clear();
        messages.clear();
        chosen = missing;
        EXPECT_FALSE(panel.Load());
        EXPECT_EQ(panel.Path(), m_home->File("UPPER.PM"));
        EXPECT_EQ(Current(), m_home->File("UPPER.PM"));
        EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 21);
        EXPECT_EQ(g_cardLayout.columns, 3);
        // ASSERT stops the iteration if no box was shown, so messages.last() below never reads an
        // empty list; exactly one box is expected for each failed load.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.last(), Box("DIALOG_SAVESET", 1007, Text("DIALOG_SAVESET", 1008), MB_OK | MB_ICONERROR));
        EXPECT_TRUE(toMain.empty());
        EXPECT_TRUE(toScreenPara.empty());
        // A failed load must not create the file under either spelling.
        EXPECT_FALSE(QFile::exists(missing));
        EXPECT_FALSE(QFile::exists(missing + ".pm"));
    }
}

TEST_F(ParamFilePanelTest, SaveAsLeavesTheCurrentFile)
{
    ParamFilePanel panel = Panel();
    const QString before = panel.Path();
    chosen = m_home->File("copy");
    // SaveAs proposes the timestamped default name. The chosen "copy" is written as "copy.pm", and
    // neither the panel path nor the current-file setting moves.
    EXPECT_TRUE(panel.SaveAs(QDateTime(QDate(2026, 12, 15), QTime(4, 5, 6))));
    EXPECT_EQ(proposals, QStringList{"20261215040506.pm"});
    EXPECT_TRUE(QFile::exists(chosen + ".pm"));
    EXPECT_EQ(panel.Path(), before);
    EXPECT_EQ(Current(), before);
}

TEST_F(ParamFilePanelTest, ReadBackRefusalsAndFailures)
{
    ParamFilePanel panel = Panel();
    // Recorded boxes take the form text|caption|flags, so this suffix is what Text(...) needs to
    // match a whole error box.
    const QString error = "|LED Vexalo|" + QString::number(MB_OK | MB_ICONERROR);
    // With no cards found, read-back is refused and box 1000 is shown; setting a found-card count
    // makes it allowed.
    EXPECT_FALSE(panel.CanReadBack());
    EXPECT_EQ(messages.last(), Text("D2EDE", 1000) + error);
    g_foundCardCount = 2;
    EXPECT_TRUE(panel.CanReadBack());

    // Without a connection the card is not asked.
    EXPECT_EQ(panel.ReadBackToTempFile(1), kReadBackFailed);
    EXPECT_EQ(messages.last(), Text("D2EDE", 1007) + error);
    EXPECT_TRUE(api.calls.empty());

    g_deviceHandle = FakeDeviceApi::FakeHandle();
    api.results["LoadParamFileFromController"] = {false};
    EXPECT_EQ(panel.ReadBackToTempFile(2), kReadBackFailed);
    // The card number is passed unchanged as the device call's argument.
    EXPECT_EQ(api.Snapshot().back().arg, 2);

    // A card without a stored file leaves the temporary file as it was.
    QDir(m_home->Path()).mkpath("Temp");
    // The temporary file is filled beforehand so the check below can show that a card with no
    // stored file does not overwrite it.
    WriteFile(TempParamFilePath(), {1, 2, 3});
    api.storedParamFile = [](uint8_t) { return std::vector<uint8_t>{}; };
    EXPECT_EQ(panel.ReadBackToTempFile(1), kReadBackNoFile);
    EXPECT_EQ(messages.last(), Text("D2EDE", 1008) + error);
    EXPECT_EQ(ReadFile(TempParamFilePath()), QByteArray("\x01\x02\x03", 3));

    // The temporary file cannot be written.
    QFile::remove(TempParamFilePath());
    // A directory at the temporary file's path makes the write fail, which reports kReadBackNoTemp
    // and box 1009.
    QDir(m_home->Path()).mkpath("Temp/temp.pm");
    api.storedParamFile = [](uint8_t) { return ParamFileBytes(5, 0, 0); };
    EXPECT_EQ(panel.ReadBackToTempFile(1), kReadBackNoTemp);
    EXPECT_EQ(messages.last(), Text("D2EDE", 1009) + error);
}

TEST_F(ParamFilePanelTest, OverwriteAndSaveToFile)
{
    ParamFilePanel panel = Panel();
    g_deviceHandle = FakeDeviceApi::FakeHandle();
    g_foundCardCount = 3;
    const std::vector<uint8_t> stored = ParamFileBytes(33, 96, 64);
    // Only card 3 returns a stored file; every other card returns nothing.
    api.storedParamFile = [&](uint8_t card) { return card == 3 ? stored : std::vector<uint8_t>{}; };
    const QString current = Current();

    // Overwrite copies card 3's file into the temporary file byte for byte, loads it into the live
    // set-up and applies its 96 x 64 window size. The only message to the main window is the size,
    // and the current file does not change.
    EXPECT_TRUE(panel.Overwrite(3));
    EXPECT_EQ(ReadFile(TempParamFilePath()),
              QByteArray(reinterpret_cast<const char*>(stored.data()), qsizetype(stored.size())));
    EXPECT_EQ(g_screenParams.u8(sp::kBrightness), 33);
    EXPECT_EQ(Config(kLed, kWidth), 96);
    EXPECT_EQ(toScreenPara, (std::vector<SentMessage>{{WM_RELOAD_PAGES, 0, 0, {}}}));
    EXPECT_EQ(toMain, (std::vector<SentMessage>{{WM_SCREEN_SIZE, 96, 64, {}}})); // nothing pushed back
    EXPECT_EQ(Current(), current);

    chosen = m_home->File("card3.PM");
    panel.SaveToFile(3, QDateTime::currentDateTime());
    // "card3.PM" has no lower-case ".pm", so the copy lands at "card3.PM.pm" with the stored
    // file's size.
    EXPECT_EQ(ReadFile(chosen + ".pm").size(), qsizetype(stored.size()));

    // A stored file that does not load keeps the read-back dialog open.
    api.storedParamFile = [](uint8_t) { return std::vector<uint8_t>{'n', 'o', 0, 0}; };
    // These bytes are refused by the parser, so Overwrite returns false and shows the same refusal
    // box as a bad Load.
    EXPECT_FALSE(panel.Overwrite(1));
    EXPECT_EQ(messages.last(), Box("DIALOG_SAVESET", 1007, Text("DIALOG_SAVESET", 1008), MB_OK | MB_ICONERROR));
}

} // namespace
