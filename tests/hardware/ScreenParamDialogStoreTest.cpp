// Closing the screen-parameter dialog: the card-size check, and the three store outcomes with
// their failures (caption, status text and message), against the recording device fake.
#include "hardware/ScreenParamDialogStore.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/ScreenParamFile.h"

#include "ScreenParamDialogTestSupport.h"

#include <QDir>
#include <QFile>

namespace {

namespace sp = vx::sp;

// Replaces the global layout with one row holding one card per pair, each sized width x height.
void Layout(std::initializer_list<std::pair<int, int>> sizes)
{
    AssignCardLayout(g_cardLayout, 1, int(sizes.size()), nullptr);
    int i = 0;
    for (const auto& [w, h] : sizes) {
        g_cardLayout.cells[i].setWidth(uint16_t(w));
        g_cardLayout.cells[i].setHeight(uint16_t(h));
        ++i;
    }
}

// A card passes when its width is a multiple of the module width and its height a multiple of the
// module height. Cards are checked in order, height first, and the first failing card gives the
// result.
TEST(CardSizeCheckTest, HeightBeforeWidthCardByCard)
{
    ScreenParams p{};
    p.setU8(sp::kModuleWidth, 32);
    p.setU8(sp::kModuleHeight, 16);
    const struct {
        std::vector<std::pair<int, int>> cards;
        CardSizeCheck result;
    } cases[] = {
        {{{64, 32}, {128, 16}}, CardSizeCheck::Ok},
        {{{64, 33}}, CardSizeCheck::HeightMismatch},
        {{{65, 33}}, CardSizeCheck::HeightMismatch},          // height first
        {{{65, 32}, {64, 17}}, CardSizeCheck::WidthMismatch}, // the first failing card decides
        {{{64, 32}, {64, 17}}, CardSizeCheck::HeightMismatch},
        {{{0, 0}}, CardSizeCheck::Ok},
    };
    for (const auto& c : cases) {
        CardLayout layout;
        AssignCardLayout(layout, 1, int(c.cards.size()), nullptr);
        for (std::size_t i = 0; i < c.cards.size(); ++i) {
            layout.cells[i].setWidth(uint16_t(c.cards[i].first));
            layout.cells[i].setHeight(uint16_t(c.cards[i].second));
        }
        // The trace prints only the first card of each case.
        EXPECT_EQ(CheckCardSizes(layout, p), c.result) << c.cards[0].first << "x" << c.cards[0].second;
        FreeCardLayout(layout);
    }
    // A module width byte of 0 stands for 256; a module height of 0 is not checked.
    CardLayout layout;
    AssignCardLayout(layout, 1, 1, nullptr);
    layout.cells[0].setWidth(512);
    layout.cells[0].setHeight(7);
    // A width byte of 0 counts as 256, so 512 passes and 320 fails. A height byte of 0 skips the
    // height check, so 7 passes.
    p.setU8(sp::kModuleWidth, 0);
    p.setU8(sp::kModuleHeight, 0);
    EXPECT_EQ(CheckCardSizes(layout, p), CardSizeCheck::Ok);
    layout.cells[0].setWidth(320);
    EXPECT_EQ(CheckCardSizes(layout, p), CardSizeCheck::WidthMismatch);
    FreeCardLayout(layout);
}

// Two 64 x 32 cards numbered 1 and 2, 32 x 16 modules, and [LED] 128 x 32. The store gets
// callbacks to read and set the caption, record status as "1"/"0" plus text, and count event
// pumps.
class ScreenParaStoreTest : public ScreenParaTest {
protected:
    void SetUp() override
    {
        ScreenParaTest::SetUp();
        Layout({{64, 32}, {64, 32}});
        g_cardLayout.cells[0].setNumber(1);
        g_cardLayout.cells[1].setNumber(2);
        g_screenParams.setU8(sp::kModuleWidth, 32);
        g_screenParams.setU8(sp::kModuleHeight, 16);
        g_screenParams.setU8(sp::kBrightness, 99);
        std::strcpy(g_netName, "veth-a");
        SetConfig(SettingKey::kLed, SettingKey::kWidth, 128);
        SetConfig(SettingKey::kLed, SettingKey::kHeight, 32);
    }
    ScreenParaStore Store()
    {
        return ScreenParaStore(links,
                               {[this] { return caption; }, [this](const QString& c) { caption = c; },
                                [this](bool ok, const QString& t) { status << QString::number(ok) + t; },
                                [this] { ++pumps; }});
    }

    QString caption = "Screen";
    QStringList status;
    int pumps = 0;
};

TEST_F(ScreenParaStoreTest, SizeCheckMessages)
{
    // The first failure (65 x 33) reports the height box 1017, and once the height is fixed the
    // width box 1016 follows.
    EXPECT_TRUE(Store().CheckSizes());
    g_cardLayout.cells[1].setHeight(33);
    g_cardLayout.cells[1].setWidth(65);
    EXPECT_FALSE(Store().CheckSizes());
    g_cardLayout.cells[1].setHeight(32);
    EXPECT_FALSE(Store().CheckSizes());
    const QString caption = Text("DIALOG_SMARTSET", 1006);
    EXPECT_EQ(messages,
              (QStringList{Box("DIALOG_SMARTSET", 1017, caption, MB_OK | MB_ICONINFORMATION),
                           Box("DIALOG_SMARTSET", 1016, caption, MB_OK | MB_ICONINFORMATION)}));
}

TEST_F(ScreenParaStoreTest, StayAndCloseWithoutStoringSendNothing)
{
    // Stay keeps the dialog open (false) and None lets it close (true); neither touches the
    // device, the main window or a box.
    EXPECT_FALSE(Store().Store(kStoreChoiceStay));
    EXPECT_TRUE(Store().Store(kStoreChoiceNone));
    EXPECT_TRUE(api.calls.empty());
    EXPECT_TRUE(toMain.empty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ScreenParaStoreTest, CascadeOnly)
{
    // Without a connection.
    EXPECT_FALSE(Store().Store(kStoreChoiceCascade));
    // Without a device handle the cascade store stops at box 1001.
    EXPECT_EQ(messages, QStringList{Box("DIALOG_VEXALO", 1001, "LED Vexalo", MB_OK | MB_ICONERROR)});
    EXPECT_TRUE(api.calls.empty());

    // The cards do not take it.
    g_deviceHandle = FakeDeviceApi::FakeHandle();
    messages.clear();
    api.results["InitUplink"] = {false};
    EXPECT_FALSE(Store().Store(kStoreChoiceCascade));
    EXPECT_EQ(messages, QStringList{Box("D2EDE", 1022, "LED Vexalo", MB_OK | MB_ICONERROR)});

    // Stored: the numbering applied.
    messages.clear();
    EXPECT_TRUE(Store().Store(kStoreChoiceCascade));
    EXPECT_TRUE(messages.isEmpty());
    const auto calls = api.Snapshot();
    // On success exactly two device calls are made, and the second, InitUplink, has apply set.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].name, "InitUplink");
    EXPECT_TRUE(calls[1].apply);
    EXPECT_TRUE(toMain.empty());
}

TEST_F(ScreenParaStoreTest, EverythingStoredReachesEveryCardAndRelinks)
{
    g_deviceHandle = FakeDeviceApi::FakeHandle();
    EXPECT_TRUE(Store().Store(kStoreChoiceAll));

    const QString storing = Text("DIALOG_SCREENPARAM", 1006);
    // While storing, the caption gains three spaces and the storing text in parentheses.
    EXPECT_EQ(caption, "Screen   (" + storing + ")"); // not restored on success
    EXPECT_EQ(status, QStringList{"1" + storing});
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(toMain, (std::vector<SentMessage>{{WM_DEVICE_COMMAND, 4, 0, {}}}));
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"CloseCap", "OPenCap", "SaveParamFileToController", "CloseCap", "OPenCap"}));
    const auto calls = api.Snapshot();
    EXPECT_EQ(calls[1].arg, 400);
    EXPECT_EQ(calls[1].text, "veth-a");
    EXPECT_EQ(calls[2].count, 2);
    EXPECT_EQ(calls[4].arg, 200);

    // The bytes sent are the temporary file, which holds the live set-up and the window size.
    QFile temp(TempParamFilePath());
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    const QByteArray bytes = temp.readAll();
    EXPECT_EQ(api.savedParamFile, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ScreenParamFileData data;
    ASSERT_EQ(ParseScreenParamFile(api.savedParamFile.data(), api.savedParamFile.size(), data),
              ScreenParamFileStatus::Ok);
    EXPECT_EQ(data.params.u8(sp::kBrightness), 99);
    // The file sent holds the live brightness, the 1 x 2 layout and the [LED] size.
    EXPECT_EQ(std::make_tuple(data.rows, data.columns, data.width, data.height), std::make_tuple(1, 2, 128, 32));
}

TEST_F(ScreenParaStoreTest, EverythingStoredFailures)
{
    const QString errorBox = "|LED Vexalo|" + QString::number(MB_OK | MB_ICONERROR);
    // The main window's store fails (also without a connection): nothing is transferred.
    mainResult = 0;
    EXPECT_FALSE(Store().Store(kStoreChoiceAll));
    EXPECT_EQ(caption, "Screen");
    EXPECT_EQ(status.last(), "0" + Text("DIALOG_VEXALO", 1003));
    EXPECT_EQ(messages, QStringList{Text("DIALOG_VEXALO", 1003) + errorBox});
    EXPECT_TRUE(api.calls.empty());

    // The adapter cannot be reopened: no transfer, reported as a failed transfer.
    mainResult = 1;
    messages.clear();
    api.openResult = nullptr;
    EXPECT_FALSE(Store().Store(kStoreChoiceAll));
    // With no handle there is no CloseCap. Two open attempts are recorded, the file is never sent,
    // and a failed transfer is reported.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OPenCap", "OPenCap"}));
    EXPECT_EQ(messages, QStringList{Text("D2EDE", 1021) + errorBox});
    EXPECT_EQ(caption, "Screen");

    // The transfer fails: the link is reopened at 200 ms all the same.
    api.calls.clear();
    messages.clear();
    api.openResult = FakeDeviceApi::FakeHandle();
    api.results["SaveParamFileToController"] = {false};
    EXPECT_FALSE(Store().Store(kStoreChoiceAll));
    // Even after a failed send, the link is reopened at 200 and the global handle holds the
    // reopened handle.
    EXPECT_EQ(api.Snapshot().back().arg, 200);
    EXPECT_EQ(g_deviceHandle.load(), FakeDeviceApi::FakeHandle());
    EXPECT_EQ(status.last(), "0" + Text("D2EDE", 1021));
    EXPECT_EQ(messages, QStringList{Text("D2EDE", 1021) + errorBox});
}

TEST_F(ScreenParaStoreTest, TemporaryFileNotWritable)
{
    // A folder where the temporary file should be.
    QDir(m_home->Path()).mkpath("Temp/temp.pm");
    EXPECT_FALSE(Store().Store(kStoreChoiceAll));
    EXPECT_EQ(caption, "Screen");
    EXPECT_EQ(messages, QStringList{Box("DIALOG_SAVESET", 1009, Text("DIALOG_SAVESET", 1008), MB_OK | MB_ICONERROR)});
    EXPECT_TRUE(toMain.empty());
}

} // namespace
