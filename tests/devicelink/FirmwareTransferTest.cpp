// Firmware images and the stored parameter file against the simulated cards.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/LinkFixture.h"
#include "LinkAccess.h"

namespace {

// Progress sink that records each (id, value) report in order. When the reported value equals
// cancelValue it sets the flag, so a test can cancel at a chosen point of a transfer.
struct Recorder {
    std::vector<intptr_t> ids, values;
    std::atomic<int>* cancelAt = nullptr; // set when `cancelValue` is reported
    intptr_t cancelValue = 0;

    static void On(void* user, intptr_t id, intptr_t value)
    {
        // The opaque user pointer is the Recorder passed next to the callback.
        auto* r = static_cast<Recorder*>(user);
        r->ids.push_back(id);
        r->values.push_back(value);
        if (r->cancelAt && value == r->cancelValue)
            r->cancelAt->store(1);
    }
};

// A firmware file: 14-byte header (bytes 8..13 go into the end frame), then the data.
std::vector<uint8_t> Image(int dataSize)
{
    // The pattern i*31+7 wraps modulo 256 (bytes 0 and 1 are 7 and 38). Each byte depends on its
    // position, so a shifted or misplaced byte fails the comparisons.
    std::vector<uint8_t> image(14 + std::size_t(dataSize));
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 31 + 7);
    return image;
}

// Records the pauses asked for; a pause that finds the cancel flag set ends at once.
struct FakeSleeper {
    std::vector<int> pauses;
    std::atomic<int>* cancelDuring = nullptr;
    int cancelOnPause = -1; // index of the pause during which the operator cancels

    // Stands in for a real sleep. When the pause with index cancelOnPause begins it sets the
    // cancel flag, then logs ms. It returns false whenever cancel is set, like a pause cut short.
    static bool Pause(void* user, int ms, const std::atomic<int>* cancel)
    {
        auto* s = static_cast<FakeSleeper*>(user);
        if (int(s->pauses.size()) == s->cancelOnPause && s->cancelDuring)
            s->cancelDuring->store(1);
        s->pauses.push_back(ms);
        return !(cancel && cancel->load());
    }
};

} // namespace

class FirmwareTransferDeviceTest : public LinkFixture {
protected:
    // Polls for up to 200 × 5 ms, about one second, until the card has seen `ends` end frames. It
    // returns the state either way, so a slow card shows up as a failed assertion rather than a
    // hang. PositionOf is dereferenced unchecked, so the number must belong to a card.
    cardsim::CardState CardWhen(uint8_t number, int ends)
    {
        const std::size_t pos = *m_cards->PositionOf(number);
        for (int i = 0; i < 200 && m_cards->Card(pos).firmwareEnds < ends; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_cards->Card(pos);
    }
};

TEST_F(FirmwareTransferDeviceTest, ImageArrivesWithProgressPerBlock)
{
    struct Case {
        int dataSize;
        std::vector<intptr_t> progress;
    };
    // For block k of n, the expected progress is 20 + 70·k/n truncated, after the opening 1 and
    // before the closing 100. For 1025 bytes n is 3, giving 43, 66 and 90; for 3584 bytes n is 7,
    // giving 30 to 90.
    const Case cases[] = {
        {7 * 512, {1, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {1024, {1, 20, 55, 90, 100}},
        {1025, {1, 20, 43, 66, 90, 100}},
    };
    // Card 2 keeps its count across the cases, and each successful update adds one end frame, so
    // the target grows by one per case.
    int ends = 0;
    for (const Case& c : cases) {
        const auto image = Image(c.dataSize);
        Recorder rec;
        EXPECT_EQ(QN_HardUpdate(m_link, 2, image.data(), c.dataSize, 7, &Recorder::On, &rec, nullptr), 0);
        EXPECT_EQ(rec.values, c.progress) << c.dataSize;
        EXPECT_EQ(rec.ids, std::vector<intptr_t>(c.progress.size(), 7));
        const cardsim::CardState card = CardWhen(2, ++ends);
        // Blocks round up, so 1025 bytes need 3 blocks (1536 bytes). The tail after the data must
        // be 0xFF padding.
        const int blocks = (c.dataSize + 511) / 512;
        ASSERT_EQ(card.firmware.size(), std::size_t(blocks) * 512) << c.dataSize;
        EXPECT_TRUE(std::equal(image.begin() + 14, image.end(), card.firmware.begin())) << c.dataSize;
        for (std::size_t i = std::size_t(c.dataSize); i < card.firmware.size(); ++i)
            ASSERT_EQ(card.firmware[i], 0xFF) << "padding byte " << i;
        EXPECT_TRUE(std::equal(image.begin() + 8, image.begin() + 14, card.firmwareHeader.begin()));
    }
}

TEST_F(FirmwareTransferDeviceTest, CancelSilentCardAndRefusedInput)
{
    const auto image = Image(7 * 512);
    // Cancel set after block 3 (progress 50): nothing more is sent.
    std::atomic<int> cancel{0};
    Recorder rec;
    rec.cancelAt = &cancel;
    rec.cancelValue = 50;
    // Cancellation returns -2 and is reported as a final progress -2. The flag goes up on the
    // report of 50, which follows block 3, so exactly three blocks went out.
    EXPECT_EQ(QN_HardUpdate(m_link, 1, image.data(), 7 * 512, 0, &Recorder::On, &rec, &cancel), -2);
    EXPECT_EQ(rec.values, (std::vector<intptr_t>{1, 20, 30, 40, 50, -2}));
    AwaitEverythingSent();
    EXPECT_EQ(m_cards->Card(0).firmwareBlocks, 3);
    // No end frame was sent, so the card never completed the image.
    EXPECT_EQ(m_cards->Card(0).firmwareEnds, 0);

    // Cancelled before the call: -2 at once, for both exports.
    Recorder before;
    // The flag is still set from the first part, so both calls stop before sending anything.
    EXPECT_EQ(QN_HardUpdate(m_link, 1, image.data(), 7 * 512, 4, &Recorder::On, &before, &cancel), -2);
    const int cards[] = {1};
    EXPECT_EQ(QN_HardUpdateFast(m_link, image.data(), 7 * 512, cards, 1, &Recorder::On, &before, &cancel), -2);
    EXPECT_EQ(before.values, (std::vector<intptr_t>{-2, -2}));
    // HardUpdate reports with the caller's id (4), while the fast variant always reports id -2.
    EXPECT_EQ(before.ids, (std::vector<intptr_t>{4, -2}));

    // A silent card fails at its first block.
    m_cards->InjectFault(3, 0xF4, 0x0B, cardsim::Fault::Silent, 100);
    Recorder silent;
    // Failure returns -1. Only the opening progress 1 came before it, since the first block got no
    // answer.
    EXPECT_EQ(QN_HardUpdate(m_link, 3, image.data(), 7 * 512, 1, &Recorder::On, &silent, nullptr), -1);
    EXPECT_EQ(silent.values, (std::vector<intptr_t>{1, -1}));
    m_cards->ClearFaults();

    // Empty data, data beyond the 24-bit offsets, no image: refused, nothing sent.
    m_cards->TakeFrames();
    // Zero, a negative size and one byte past kQnMaxFirmwareData are each refused. Each export
    // then reports -1 once, which makes {-1, -1} per size.
    for (const int size : {0, -5, kQnMaxFirmwareData + 1}) {
        Recorder refused;
        EXPECT_EQ(QN_HardUpdate(m_link, 1, image.data(), size, 0, &Recorder::On, &refused, nullptr), -1) << size;
        EXPECT_EQ(QN_HardUpdateFast(m_link, image.data(), size, cards, 1, &Recorder::On, &refused, nullptr), -1);
        EXPECT_EQ(refused.values, (std::vector<intptr_t>{-1, -1}));
    }
    // The call is refused with a null image even when no callback is given.
    EXPECT_EQ(QN_HardUpdate(m_link, 1, nullptr, 512, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_TRUE(FramesSentSoFar().empty());
}

// Cards with the third family's numbering so that a reply from the wrong card is told apart.
class FirmwareThirdFamilyDeviceTest : public FirmwareTransferDeviceTest {
    void SetUp() override
    {
        // SetUp builds the cascade from m_specs, so the specs must be set before the base SetUp
        // runs.
        m_specs = std::vector<cardsim::CardSpec>(3, cardsim::CardSpec{40});
        FirmwareTransferDeviceTest::SetUp();
    }
};

TEST_F(FirmwareThirdFamilyDeviceTest, StartAnsweredByAnotherCardFails)
{
    const auto image = Image(1024);
    // The start command to card 2 is answered once with another card's number, and HardUpdate must
    // treat that reply as a failure.
    m_cards->InjectFault(2, 0xF4, 0x0B, cardsim::Fault::WrongCard, 1);
    Recorder rec;
    EXPECT_EQ(QN_HardUpdate(m_link, 2, image.data(), 1024, 1, &Recorder::On, &rec, nullptr), -1);
    EXPECT_EQ(rec.values, (std::vector<intptr_t>{1, -1}));
}

TEST_F(FirmwareTransferDeviceTest, FastUpdateAsksForItsPausesAndWritesEveryCard)
{
    FakeSleeper sleeper;
    // Pauses go to the FakeSleeper, so the call does not spend the time it asks for.
    SetSleeper(m_link, {&FakeSleeper::Pause, &sleeper});
    const auto image = Image(1025);
    // 0x302 has low byte 2, so the cards written are 1, 2 and 4.
    const int cards[] = {1, 0x302, 4}; // the card number is the low byte
    Recorder rec;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(QN_HardUpdateFast(m_link, image.data(), 1025, cards, 3, &Recorder::On, &rec, nullptr), 0);
    // The pauses went to the stand-in: the 40 s they ask for were not slept.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    // The expected pauses are 15000 ms after the start frames, one 35 ms pause for each of the
    // three data blocks, and 25000 ms at the end.
    EXPECT_EQ(sleeper.pauses, (std::vector<int>{15000, 35, 35, 35, 25000}));
    EXPECT_EQ(rec.values, (std::vector<intptr_t>{1, 20, 43, 66, 90, 100}));
    EXPECT_EQ(rec.ids, std::vector<intptr_t>(6, -2));
    for (const uint8_t n : {1, 2, 4}) {
        const cardsim::CardState card = CardWhen(n, 1);
        EXPECT_EQ(card.firmwareStarts, 1) << int(n);
        ASSERT_EQ(card.firmware.size(), 3u * 512) << int(n);
        EXPECT_TRUE(std::equal(image.begin() + 14, image.end(), card.firmware.begin())) << int(n);
    }
    // The card at position 2 was not in the list and got no start frame.
    EXPECT_EQ(m_cards->Card(2).firmwareStarts, 0);

    // Cancelled during the pause after the start frames: no data block goes out.
    std::atomic<int> cancel{0};
    FakeSleeper cancelling;
    cancelling.cancelDuring = &cancel;
    // Pause 0 is the 15000 ms pause after the start frames, so progress stops at 20 and then -2 is
    // reported.
    cancelling.cancelOnPause = 0;
    SetSleeper(m_link, {&FakeSleeper::Pause, &cancelling});
    Recorder stopped;
    EXPECT_EQ(QN_HardUpdateFast(m_link, image.data(), 1025, cards, 3, &Recorder::On, &stopped, &cancel), -2);
    EXPECT_EQ(stopped.values, (std::vector<intptr_t>{1, 20, -2}));
    AwaitEverythingSent();
    // Position 0 now counts two starts, one per call, but still only the three blocks from the
    // first call.
    EXPECT_EQ(m_cards->Card(0).firmwareStarts, 2);
    EXPECT_EQ(m_cards->Card(0).firmwareBlocks, 3);
}

TEST_F(FirmwareTransferDeviceTest, RealPauseEndsWhenCancelled)
{
    std::atomic<int> cancel{0};
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        cancel.store(1);
    });
    // The real pause asks for 60 s but returns false soon after the other thread sets the flag at
    // 30 ms. With no flag, a 1 ms pause returns true.
    EXPECT_FALSE(PauseWith(m_link, 60000, &cancel));
    canceller.join();
    EXPECT_TRUE(PauseWith(m_link, 1, nullptr));
}

// --- Stored parameter file -------------------------------------------------------------------

TEST_F(FirmwareTransferDeviceTest, ParameterFileRoundTrip)
{
    // The buffer is filled with 0xEE so any write into it shows. length is in/out: capacity on
    // entry, file size on return.
    std::vector<uint8_t> out(16383, 0xEE);
    int length = int(out.size());
    // A card that holds no file: true, nothing touched.
    ASSERT_TRUE(QN_LoadParamFileFromController(m_link, 2, out.data(), &length));
    EXPECT_EQ(length, 16383);
    EXPECT_EQ(out[0], 0xEE);

    // Sizes cover an empty file, a middle size and the maximum. Files are written to cells for
    // cards 1, 0 and 2, then read back from cards 1 and 2.
    for (const int size : {0, 1000, kQnMaxParamFile}) {
        std::vector<uint8_t> file(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < file.size(); ++i)
            file[i] = uint8_t(i * 13 + size);
        const auto cells = Cells({1, 0, 2});
        ASSERT_TRUE(QN_SaveParamFileToController(m_link, cells.data(), 3, file.data(), size)) << size;
        for (const uint8_t card : {1, 2}) {
            length = int(out.size());
            ASSERT_TRUE(QN_LoadParamFileFromController(m_link, card, out.data(), &length)) << size;
            ASSERT_EQ(length, size);
            EXPECT_TRUE(std::equal(file.begin(), file.end(), out.begin())) << size;
        }
    }
}

TEST_F(FirmwareTransferDeviceTest, HostileParameterFileLengthsAreRefused)
{
    const auto cells = Cells({1});
    std::vector<uint8_t> big(kQnMaxParamFile + 1, 1);
    m_cards->TakeFrames();
    // The oversized and negative lengths must be refused before any frame goes out.
    EXPECT_FALSE(QN_SaveParamFileToController(m_link, cells.data(), 1, big.data(), int(big.size())));
    EXPECT_FALSE(QN_SaveParamFileToController(m_link, cells.data(), 1, big.data(), -1));
    EXPECT_TRUE(FramesSentSoFar().empty());

    // A file larger than the caller's buffer.
    ASSERT_TRUE(QN_SaveParamFileToController(m_link, cells.data(), 1, big.data(), 100));
    std::vector<uint8_t> out(99, 0xEE);
    int length = 99;
    // A 100-byte file does not fit a 99-byte buffer. The load fails and leaves both length and the
    // buffer untouched.
    EXPECT_FALSE(QN_LoadParamFileFromController(m_link, 1, out.data(), &length));
    EXPECT_EQ(length, 99);
    EXPECT_EQ(out[0], 0xEE);

    // A card that claims more than the store holds: written raw, block 0 with length 20000.
    uint8_t block[524] = {0, 0, 1, 1, 0x69, 0, 0, 0xF4, 0x0D, 0x47, 0, 32};
    block[12] = 0x20;
    block[13] = 0x4E; // 20000
    ASSERT_TRUE(QN_SendData(m_link, block, sizeof block, nullptr, nullptr));
    std::vector<uint8_t> room(30000);
    length = int(room.size());
    // The buffer of 30000 would hold the claimed length, yet the load refuses it and leaves length
    // unchanged.
    EXPECT_FALSE(QN_LoadParamFileFromController(m_link, 1, room.data(), &length));
    EXPECT_EQ(length, 30000);

    // Read replies cut short of the block they carry.
    ASSERT_TRUE(QN_SaveParamFileToController(m_link, cells.data(), 1, big.data(), 10));
    // Only the next read reply is cut short. The first load fails, and the one after it reads the
    // 10-byte file.
    m_cards->InjectFault(1, 0xF4, 0x0D, cardsim::Fault::Short, 1);
    length = int(room.size());
    EXPECT_FALSE(QN_LoadParamFileFromController(m_link, 1, room.data(), &length));
    length = int(room.size());
    EXPECT_TRUE(QN_LoadParamFileFromController(m_link, 1, room.data(), &length));
    EXPECT_EQ(length, 10);
}
