// The firmware update end to end: the update's logic drives the real device library over a veth
// pair to simulated cards. The search lists the cards; a normal update reaches the cards whose
// version differs (all of them when chosen), a fast update reaches all chosen cards, each card
// holding exactly the file's data; a silent card fails with its text while the next one is still
// updated; Cancel and closing while a transfer runs end the worker cleanly. A recording device
// stands in where the wire does not matter: the scan's end after three silent numbers, a fast
// update with every card skipped, and a file checked again when the update starts.
#include "hardware/FirmwareUpdate.h"

#include "devicelink/CWinpcap.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/DeviceLink.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/ini/LangText.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/FakeDeviceApi.h"
#include "tests/support/LinkFixture.h"
#include "tests/support/state/ProcessState.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace vx {
namespace {

using namespace std::chrono_literals;

QString Text(int key)
{
    return LoadLangText(g_langText, QStringLiteral("DIALOG_HARDUPDATE"), key);
}

// The dialog as the logic sees it: rows, texts and buttons recorded; progress posted from the
// worker is queued and handed over while the "user-interface thread" (the test) waits.
class RecordingHost : public IFirmwareUpdateHost {
public:
    FirmwareUpdateController* controller = nullptr;
    std::map<int, QString> rowStatus;
    std::map<int, std::vector<QString>> rowHistory;
    std::vector<int> rowCards;
    QStringList statuses, messages;
    std::map<int, bool> enabled;
    std::vector<std::pair<WPARAM, LPARAM>> outputModes;
    std::function<void(int row, const QString& text)> onRowStatus;

    void SetStatus(const QString& text) override { statuses << text; }
    void ClearRows() override
    {
        rowStatus.clear();
        rowCards.clear();
    }
    void AddCardRow(int row, int card, const QString&, const QString&) override
    {
        EXPECT_EQ(row, int(rowCards.size()));
        rowCards.push_back(card);
    }
    void SetRowStatus(int row, const QString& text) override
    {
        rowStatus[row] = text;
        rowHistory[row].push_back(text);
        if (onRowStatus)
            onRowStatus(row, text);
    }
    void ShowRow(int) override {}
    void EnableButton(int id, bool enable) override { enabled[id] = enable; }
    void ShowFile(const QString&, const QString&) override {}
    void ShowMessage(const QString& text, const QString&, int) override { messages << text; }
    LRESULT ToOutput(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SET_OUTPUT_MODE)
            outputModes.emplace_back(wParam, lParam);
        return 0;
    }
    void Wait(unsigned ms) override
    {
        Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        Drain();
    }
    void PostProgress(int row, int value) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.emplace_back(row, value);
    }
    // Dispatches until the update has made its final report; false on time-out.
    bool WaitForEnd(std::chrono::milliseconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (controller->Running() && std::chrono::steady_clock::now() < end)
            Wait(2);
        return !controller->Running();
    }

private:
    void Drain()
    {
        for (;;) {
            std::pair<int, int> report;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_posted.empty())
                    return;
                report = m_posted.front();
                m_posted.pop_front();
            }
            controller->OnProgress(report.first, report.second);
        }
    }
    std::mutex m_mutex;
    std::deque<std::pair<int, int>> m_posted;
};

// A scrambled firmware file of family 2 (K2 Vara) version 2.5, variant 'A', with `dataSize`
// bytes of data; `data` receives the data as the cards must hold it.
QString WriteFirmware(const QTemporaryDir& dir, int dataSize, std::vector<uint8_t>* data)
{
    std::vector<uint8_t> bytes = {'Q', 'U', 'E', 'N', 'D', 'O', 'K', 'P', 5, 2, 'A', 9, 8, 7};
    data->clear();
    for (int i = 0; i < dataSize; ++i)
        data->push_back(uint8_t(i * 13 + i / 256));
    bytes.insert(bytes.end(), data->begin(), data->end());
    for (uint8_t& b : bytes)
        b ^= kFirmwareScramble;
    const QString path = dir.filePath(QStringLiteral("fw.bin"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

// A scrambled K2 file of version 0.minor with one data byte.
QString WriteK2File(const QTemporaryDir& dir, uint8_t minor)
{
    std::vector<uint8_t> file = {'Q', 'U', 'E', 'N', 'D', 'O', 'K', '2', minor, 0, 0, 0, 0, 0, 1};
    for (uint8_t& b : file)
        b ^= kFirmwareScramble;
    QFile f(dir.filePath(QStringLiteral("k2.bin")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
    return f.fileName();
}

// The fast update's long pauses shortened to at most 35 ms (they still end on cancel).
bool ShortPause(void*, int ms, const std::atomic<int>* cancel)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 35)));
    return !(cancel && cancel->load());
}

// The device library, with every connection it opens using the short pauses.
class ShortPauseDevice : public DeviceApi {
public:
    DeviceApi& real = QuendoDeviceApi();
    int GetEchernet(AdapterInfo* out) override { return real.GetEchernet(out); }
    int InitScreenPara(ScreenParams* b) override { return real.InitScreenPara(b); }
    void RefrashScreenPara(ScreenParams* b) override { real.RefrashScreenPara(b); }
    CWinpcap* OPenCap(const char* name, int timeoutMs) override
    {
        CWinpcap* h = real.OPenCap(name, timeoutMs);
        if (h)
            h->SetSleeper({pause, nullptr});
        return h;
    }
    qn::Sleeper GetSleeper(CWinpcap* h) override { return real.GetSleeper(h); }
    void SetSleeper(CWinpcap* h, qn::Sleeper s) override { real.SetSleeper(h, s); }
    qn::PauseFn pause = &ShortPause;
    void CloseCap(CWinpcap* h) override { real.CloseCap(h); }
    bool SearchController(CWinpcap* h, uint8_t card, uint16_t out[2]) override
    {
        return real.SearchController(h, card, out);
    }
    bool SendHeartBeat(CWinpcap* h) override { return real.SendHeartBeat(h); }
    bool SetScreenPara(CWinpcap* h, const CardCell* c, int n, const ScreenParams* b, bool a, bool s) override
    {
        return real.SetScreenPara(h, c, n, b, a, s);
    }
    bool SetScreenParaBroadcast(CWinpcap* h, const ScreenParams* b, bool s) override
    {
        return real.SetScreenParaBroadcast(h, b, s);
    }
    bool SetGamma(CWinpcap* h, const CardCell* c, int n, int ch, int bits, float g, bool a, bool k) override
    {
        return real.SetGamma(h, c, n, ch, bits, g, a, k);
    }
    bool SetCoute(CWinpcap* h, const CardCell* c, int n, const uint8_t* t, bool a, int type) override
    {
        return real.SetCoute(h, c, n, t, a, type);
    }
    bool InitUplink(CWinpcap* h, bool a) override { return real.InitUplink(h, a); }
    bool SetAll(CWinpcap* h, const CardCell* c, int n, const uint8_t* t, const ScreenParams* b, int type) override
    {
        return real.SetAll(h, c, n, t, b, type);
    }
    bool SendBmp(CWinpcap* h, int a, int f, int s, const uint8_t* p, uint16_t w, uint16_t ht, uint16_t t,
                 const CardCell* c, int n, int g, int tf, int* r) override
    {
        return real.SendBmp(h, a, f, s, p, w, ht, t, c, n, g, tf, r);
    }
    bool SendBmp2(CWinpcap* h, int a, int f, int s, const uint8_t* p, uint16_t w, uint16_t ht, uint16_t t,
                  const CardCell* c, int n, int g, int tf, int* r, int type) override
    {
        return real.SendBmp2(h, a, f, s, p, w, ht, t, c, n, g, tf, r, type);
    }
    int HardUpdate(CWinpcap* h, uint8_t card, const uint8_t* image, int size, intptr_t id, QnProgressFn fn, void* user,
                   const std::atomic<int>* cancel) override
    {
        return real.HardUpdate(h, card, image, size, id, fn, user, cancel);
    }
    int HardUpdateFast(CWinpcap* h, const uint8_t* image, int size, const int* cards, int count, QnProgressFn fn,
                       void* user, const std::atomic<int>* cancel) override
    {
        return real.HardUpdateFast(h, image, size, cards, count, fn, user, cancel);
    }
    bool SaveParamFileToController(CWinpcap* h, const CardCell* c, int n, const uint8_t* d, int l) override
    {
        return real.SaveParamFileToController(h, c, n, d, l);
    }
    bool LoadParamFileFromController(CWinpcap* h, uint8_t card, uint8_t* out, int* l) override
    {
        return real.LoadParamFileFromController(h, card, out, l);
    }
};

class FirmwareUpdateDeviceTest : public LinkFixture {
protected:
    FirmwareUpdateDeviceTest()
    {
        // Three K2 Vara cards; card 2 already runs the file's version 2.5-A.
        m_specs = {cardsim::CardSpec{}, cardsim::CardSpec{}, cardsim::CardSpec{}};
        m_specs[1].version = 0x0205;
        m_specs[1].variant = 'A';
    }
    void SetUp() override
    {
        UseSourceTexts(2);
        LinkFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ResetProcessState();
        std::strncpy(g_netName, m_sim.HostInterface().c_str(), sizeof g_netName - 1);
        g_deviceHandle = m_sim.TakeLink();
        m_savedNoSignal = g_screenParams.u8(sp::kNoSignal);
        m_controller = std::make_unique<FirmwareUpdateController>(m_host, m_device);
        m_host.controller = m_controller.get();
        m_path = WriteFirmware(m_dir, 1500, &m_data);
    }
    void TearDown() override
    {
        m_controller.reset();
        m_device.CloseCap(g_deviceHandle.exchange(nullptr));
        ResetProcessState();
        LinkFixture::TearDown();
    }
    // Returns once everything the update sent has reached the cards: a card answers a search
    // only after the cascade took in what came before it. The update reopens the connection
    // with its own reply time-out, so the search goes out on the connection it left.
    void AwaitEverythingSent(uint8_t card)
    {
        uint16_t out[2] = {};
        EXPECT_TRUE(m_device.SearchController(g_deviceHandle.load(), card, out)) << "card " << int(card);
    }
    // The card once its firmware end frame has arrived (or after a time-out).
    cardsim::CardState CardWhenEnded(uint8_t number)
    {
        const std::size_t pos = *m_cards->PositionOf(number);
        for (int i = 0; i < 400 && m_cards->Card(pos).firmwareEnds == 0; ++i)
            std::this_thread::sleep_for(5ms);
        return m_cards->Card(pos);
    }
    // The card holds exactly the file's data, padded with 0xFF to whole blocks, and the header
    // bytes 8..13 of the end frame.
    void ExpectImage(uint8_t number)
    {
        const cardsim::CardState card = CardWhenEnded(number);
        ASSERT_EQ(card.firmwareEnds, 1) << int(number);
        ASSERT_EQ(card.firmware.size(), (m_data.size() + 511) / 512 * 512) << int(number);
        EXPECT_TRUE(std::equal(m_data.begin(), m_data.end(), card.firmware.begin())) << int(number);
        for (std::size_t i = m_data.size(); i < card.firmware.size(); ++i)
            ASSERT_EQ(card.firmware[i], 0xFF);
        EXPECT_EQ(card.firmwareHeader, (std::array<uint8_t, 6>{5, 2, 'A', 9, 8, 7}));
    }
    void SearchAndChoose()
    {
        ASSERT_TRUE(m_controller->ChooseFile(m_path));
        m_controller->Search();
        ASSERT_EQ(m_host.rowCards, (std::vector<int>{1, 2, 3}));
        ASSERT_EQ(m_controller->CardsFamily(), 2);
        ASSERT_TRUE(m_host.messages.isEmpty());
    }

    RecordingHost m_host;
    ShortPauseDevice m_device;
    std::unique_ptr<FirmwareUpdateController> m_controller;
    QTemporaryDir m_dir;
    QString m_path;
    std::vector<uint8_t> m_data;
    uint8_t m_savedNoSignal = 0;
};

TEST_F(FirmwareUpdateDeviceTest, NormalUpdateSkipsCardsOnTheFileVersionAndSendsTheImageIntact)
{
    SearchAndChoose();
    m_controller->StartUpdate(false);
    EXPECT_FALSE(m_host.enabled[FirmwareUpdateController::IDC_SEARCH]);
    ASSERT_TRUE(m_host.WaitForEnd());
    ExpectImage(1);
    ExpectImage(3);
    EXPECT_EQ(m_cards->Card(1).firmwareStarts, 0); // card 2 already had 2.5-A
    EXPECT_EQ(m_host.rowStatus[0], QStringLiteral("100%"));
    EXPECT_EQ(m_host.rowStatus[1], QString());
    EXPECT_EQ(m_host.rowStatus[2], QStringLiteral("100%"));
    EXPECT_EQ(m_host.rowHistory[2].front(), QString()); // cleared at the start
    EXPECT_EQ(m_host.rowHistory[2][1], QStringLiteral("1%"));
    EXPECT_EQ(m_host.statuses.back(), Text(1010));
    EXPECT_TRUE(m_host.enabled[FirmwareUpdateController::IDC_UPDATE]);
    EXPECT_EQ(m_host.outputModes, (std::vector<std::pair<WPARAM, LPARAM>>{{OUTPUT_NOTICE, 0}, {OUTPUT_NOTICE, 1}}));
    m_controller->EndWorker(); // the worker's last broadcast restores the no-signal byte
    EXPECT_EQ(g_screenParams.u8(sp::kNoSignal), m_savedNoSignal);
    EXPECT_NE(g_deviceHandle.load(), nullptr);
}

TEST_F(FirmwareUpdateDeviceTest, FastUpdateOfAllCardsReachesEveryCard)
{
    SearchAndChoose();
    m_controller->updateChoice = 1;
    m_controller->StartUpdate(true);
    ASSERT_TRUE(m_host.WaitForEnd());
    for (uint8_t card : {1, 2, 3})
        ExpectImage(card);
    for (int row : {0, 1, 2})
        EXPECT_EQ(m_host.rowStatus[row], QStringLiteral("100%")) << row;
    EXPECT_EQ(m_host.statuses.back(), Text(1010));
}

TEST_F(FirmwareUpdateDeviceTest, SilentCardFailsWithItsTextAndTheNextCardIsStillUpdated)
{
    SearchAndChoose();
    m_cards->InjectFault(2, 0xF4, 0x0B, cardsim::Fault::Silent, 1000);
    m_controller->updateReplyTimeoutMs = 300;
    m_controller->updateChoice = 1;
    m_controller->StartUpdate(false);
    ASSERT_TRUE(m_host.WaitForEnd());
    EXPECT_EQ(m_host.rowStatus[0], QStringLiteral("100%"));
    EXPECT_EQ(m_host.rowStatus[1], Text(1009));
    EXPECT_EQ(m_host.rowStatus[2], QStringLiteral("100%"));
    ExpectImage(3);
    EXPECT_EQ(m_host.statuses.back(), Text(1010));
}

TEST_F(FirmwareUpdateDeviceTest, CancelWhileATransferRunsStopsItAndMarksTheRestCancelled)
{
    m_path = WriteFirmware(m_dir, 40 * 512, &m_data);
    SearchAndChoose();
    // Slow answers keep the first card's transfer running while the operator cancels.
    m_cards->InjectFault(1, 0xF4, 0x0B, cardsim::Fault::Late, 1000, 100);
    m_controller->updateChoice = 1;
    bool started = false;
    m_host.onRowStatus = [&](int row, const QString& text) { started |= row == 0 && text == QStringLiteral("20%"); };
    m_controller->StartUpdate(false);
    for (int i = 0; i < 2000 && !started; ++i)
        m_host.Wait(2);
    ASSERT_TRUE(started);
    m_host.outputModes.clear();
    m_controller->Cancel();
    EXPECT_FALSE(m_controller->Running());
    for (int row : {0, 1, 2})
        EXPECT_EQ(m_host.rowStatus[row], Text(1008)) << row;
    EXPECT_EQ(m_host.statuses.back(), Text(1010));
    EXPECT_EQ(m_host.outputModes.back(), (std::pair<WPARAM, LPARAM>{OUTPUT_IDLE, 0}));
    // Whatever the transfer sent before it stopped has reached the cards once a search sent
    // after it is answered (card 3 has no firmware answers held back).
    AwaitEverythingSent(3);
    EXPECT_EQ(m_cards->Card(0).firmwareEnds, 0);
    EXPECT_LT(m_cards->Card(0).firmwareBlocks, 40);
    EXPECT_EQ(m_cards->Card(1).firmwareStarts, 0);
    EXPECT_EQ(m_cards->Card(2).firmwareStarts, 0);
}

TEST_F(FirmwareUpdateDeviceTest, ClosingWhileATransferRunsEndsTheWorker)
{
    SearchAndChoose();
    m_cards->InjectFault(1, 0xF4, 0x0B, cardsim::Fault::Late, 1000, 100);
    m_controller->StartUpdate(false);
    // Closed once the first card has taken a data block: the transfer is under way.
    for (int i = 0; i < 2000 && m_cards->Card(0).firmwareBlocks == 0; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_GT(m_cards->Card(0).firmwareBlocks, 0);
    const auto start = std::chrono::steady_clock::now();
    m_controller.reset(); // what the dialog's destruction does
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    AwaitEverythingSent(3);
    EXPECT_EQ(m_cards->Card(0).firmwareEnds, 0);
}

// Recorded device calls.
class FirmwareUpdateFakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseSourceTexts(2);
        ResetProcessState();
        std::strncpy(g_netName, "fake0", sizeof g_netName - 1);
        g_deviceHandle = FakeDeviceApi::FakeHandle();
        m_host.controller = &m_controller;
    }
    void TearDown() override
    {
        m_controller.EndWorker();
        ResetProcessState();
    }
    FakeDeviceApi m_device;
    RecordingHost m_host;
    FirmwareUpdateController m_controller{m_host, m_device};
};

TEST_F(FirmwareUpdateFakeTest, ScanEndsAfterThreeSilentNumbersAndAllSkippedFastUpdateTouchesNoCard)
{
    // Cards 1..3 answer (type 0: K2, version 0.0), 4..6 stay silent.
    m_device.results["SearchController"] = {true, true, true, false, false, false, true};
    m_controller.Search();
    std::vector<int> asked;
    for (const FakeCall& c : m_device.Snapshot())
        if (c.name == "SearchController") {
            asked.push_back(c.arg);
            EXPECT_TRUE(c.mutexHeld);
        }
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(m_host.rowCards, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m_host.statuses.back(), Text(1025));

    // A K2 file of version 0.0: every card is on it, so a fast update has nothing to do.
    QTemporaryDir dir;
    QFile f(WriteK2File(dir, 0));
    ASSERT_TRUE(m_controller.ChooseFile(f.fileName()));
    const std::size_t before = m_device.Snapshot().size();
    m_controller.StartUpdate(true);
    ASSERT_TRUE(m_host.WaitForEnd());
    EXPECT_EQ(m_host.statuses.back(), Text(1010));
    EXPECT_EQ(m_device.Snapshot().size(), before);
    for (int row : {0, 1, 2})
        EXPECT_EQ(m_host.rowStatus[row], QString());

    // The same file rewritten on disk as version 0.1: the update reads it again and sends it to
    // every card, now on another version than the file.
    ASSERT_EQ(WriteK2File(dir, 1), f.fileName());
    m_controller.StartUpdate(true);
    ASSERT_TRUE(m_host.WaitForEnd());
    m_controller.EndWorker(); // its last broadcast made
    EXPECT_EQ(m_controller.FileVersion(), 1u);
    bool sentToAll = false;
    for (const FakeCall& c : m_device.Snapshot())
        sentToAll = sentToAll || (c.name == "HardUpdateFast" && c.count == 3);
    EXPECT_TRUE(sentToAll);

    // A file of another signature is refused and leaves no file chosen: an update started then
    // sends nothing.
    QFile other(dir.filePath(QStringLiteral("x.bin")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray(20, 'x'));
    other.close();
    EXPECT_FALSE(m_controller.ChooseFile(other.fileName()));
    EXPECT_EQ(m_controller.Path(), QString());
    EXPECT_EQ(m_controller.FileFamily(), 0);
    EXPECT_EQ(m_host.messages.back(), Text(1020));
    const std::size_t calls = m_device.Snapshot().size();
    m_controller.StartUpdate(false);
    EXPECT_FALSE(m_controller.Running());
    EXPECT_EQ(m_host.messages.back(), Text(1021));
    EXPECT_EQ(m_device.Snapshot().size(), calls);
}

// A K2 Pro file of version 0.minor with one data byte, written over `path`.
void WriteK2ProFile(const QString& path)
{
    std::vector<uint8_t> file = {'Q', 'U', 'E', 'N', 'D', 'O', 'K', 'R', 1, 0, 'A', 0, 0, 0, 1};
    for (uint8_t& b : file)
        b ^= kFirmwareScramble;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
}

TEST_F(FirmwareUpdateFakeTest, AFileChangedSinceItWasChosenIsCheckedAgainBeforeAnyCard)
{
    m_device.results["SearchController"] = {true, false, false, false};
    m_controller.Search();
    ASSERT_EQ(m_host.rowCards, (std::vector<int>{1}));
    ASSERT_EQ(m_controller.CardsFamily(), 1);
    enum class Change { Removed, NoFirmware, OtherFamily };
    const struct {
        Change change;
        QString message;
        bool staysChosen;
    } cases[] = {
        {Change::Removed, Text(1018), true},
        {Change::NoFirmware, Text(1020), false},
        {Change::OtherFamily, LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1001), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.change));
        QTemporaryDir dir;
        const QString path = WriteK2File(dir, 1);
        ASSERT_TRUE(m_controller.ChooseFile(path));
        if (c.change == Change::Removed)
            ASSERT_TRUE(QFile::remove(path));
        else if (c.change == Change::NoFirmware)
            QFile(path).resize(14);
        else
            WriteK2ProFile(path);
        m_device.calls.clear();
        m_host.outputModes.clear();
        m_controller.StartUpdate(false);
        EXPECT_FALSE(m_controller.Running());
        EXPECT_EQ(m_host.messages.back(), c.message);
        EXPECT_EQ(m_controller.Path(), c.staysChosen ? path : QString());
        EXPECT_TRUE(m_host.outputModes.empty());
        EXPECT_TRUE(m_device.Snapshot().empty());
    }
}

TEST_F(FirmwareUpdateFakeTest, FailedBroadcastEndsTheUpdateBeforeAnyCard)
{
    m_device.results["SearchController"] = {true, false, false, false};
    m_controller.Search();
    ASSERT_EQ(m_host.rowCards, (std::vector<int>{1}));
    g_screenParams.setU8(sp::kNoSignal, 48);
    QTemporaryDir dir;
    ASSERT_TRUE(m_controller.ChooseFile(WriteK2File(dir, 1)));
    m_device.results["SetScreenParaBroadcast"] = {false};
    m_host.outputModes.clear();
    m_controller.StartUpdate(false);
    ASSERT_TRUE(m_host.WaitForEnd());
    m_controller.EndWorker();
    EXPECT_EQ(m_host.statuses.back(), Text(1009));
    EXPECT_EQ(m_host.outputModes.back(), (std::pair<WPARAM, LPARAM>{OUTPUT_IDLE, 0}));
    EXPECT_EQ(g_screenParams.u8(sp::kNoSignal), 48);
    EXPECT_TRUE(m_host.enabled[FirmwareUpdateController::IDC_UPDATE]);
    for (const FakeCall& c : m_device.Snapshot())
        EXPECT_NE(c.name, "HardUpdate");
}

// A fast update's first long pause that lasts until the test lets it go.
std::atomic<bool> g_inLongPause{false};
std::atomic<bool> g_endLongPause{false};
bool HeldPause(void* user, int ms, const std::atomic<int>* cancel)
{
    if (ms < 15000)
        return ShortPause(user, ms, cancel);
    g_inLongPause = true;
    for (int i = 0; i < 1000 && !g_endLongPause && !(cancel && cancel->load()); ++i)
        std::this_thread::sleep_for(5ms);
    g_inLongPause = false;
    return !(cancel && cancel->load());
}

// During the fast update's long pauses the lock is free: the connection serves other commands
// at once and stays the same connection (reopening leaves it as it is); the cards still get
// the whole image.
TEST_F(FirmwareUpdateDeviceTest, FastUpdateLetsTheLinkServeOthersDuringItsPauses)
{
    g_inLongPause = false;
    g_endLongPause = false;
    m_device.pause = &HeldPause;
    SearchAndChoose();
    m_controller->updateChoice = 1;
    m_controller->StartUpdate(true);
    for (int i = 0; i < 1000 && !g_inLongPause; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(g_inLongPause);
    const auto asked = std::chrono::steady_clock::now();
    {
        auto lock = ReopenConnection(m_device, 100);
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 500ms);
        CWinpcap* h = g_deviceHandle.load();
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(m_device.SendHeartBeat(h));
    }
    CloseConnection(m_device);
    EXPECT_NE(g_deviceHandle.load(), nullptr);
    g_endLongPause = true;
    ASSERT_TRUE(m_host.WaitForEnd());
    for (uint8_t card : {1, 2, 3})
        ExpectImage(card);
    EXPECT_EQ(m_host.statuses.back(), Text(1010));
}

} // namespace
} // namespace vx

TEST(FirmwareCardVersion, VariantLetterOnlyWhereTheCardHasOne)
{
    struct Case {
        uint8_t type, variant, major, minor;
        const char* text;
    } cases[] = {
        {0, 0, 1, 2, "1.2"},     // K2: no variant
        {255, 'A', 1, 2, "1.2"}, // an unset type: none either
        {3, 'A', 2, 5, "2.5-A"}, // a variant letter
        {3, 0, 2, 5, "2.5"},     // variant byte 0: no stray "-" and no NUL
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::FirmwareCardVersionText(c.type, c.variant, c.major, c.minor), QString::fromLatin1(c.text))
            << c.text;
}
