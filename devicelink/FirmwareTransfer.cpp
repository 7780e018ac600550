// Firmware images and the stored parameter file, moved in 512-byte blocks.
#include <algorithm>
#include <array>
#include <cstring>

#include "devicelink/CWinpcap.h"
#include "devicelink/CommandPayloads.h"
#include "devicelink/QuendoDll.h"

namespace {

constexpr int kBlock = 512;
// A firmware frame is 525 bytes: a 10-byte command header, a 3-byte offset and 512 data bytes.
constexpr int kFirmwareLength = 525;
// The first 14 image bytes are not sent as data. The end frame still copies six of them, from
// offset 8.
constexpr int kFirmwareHeader = 14;
constexpr uint8_t kFirmwareStart = 0x01;
constexpr uint8_t kFirmwareData = 0x47;
constexpr uint8_t kFirmwareEnd = 0x80;
// The fast update reads no replies, so it waits for these fixed times instead.
constexpr int kFastStartPauseMs = 15000;
constexpr int kFastBlockPauseMs = 35;
constexpr int kFastEndPauseMs = 25000;
// kAllCards is a progress id while kCancelled is a progress value, so both can be -2.
constexpr intptr_t kAllCards = -2;
constexpr intptr_t kFailed = -1;
constexpr intptr_t kCancelled = -2;

constexpr int kParamImage = 16384;
// 16384 / 512 = 32 blocks.
constexpr int kParamBlocks = kParamImage / kBlock;
// A write frame is 524 bytes: a 10-byte header, a block index, a block count and 512 data bytes.
constexpr int kParamWriteLength = 524;
constexpr int kParamReadLength = 12;
constexpr uint8_t kParamRead = 0x74;
constexpr std::size_t kParamReplyBlockAt = 78;
// A read reply must hold the whole block it carries.
constexpr std::size_t kParamReplyMin = qn::kEthHeaderSize + kParamReplyBlockAt + kBlock;

// Forwards each value to fn with user and id, and drops it when fn is null. The values are 1, then
// 20, then 20..90 as blocks go out, then 100, or -1 on failure and -2 on cancel.
struct Progress {
    QnProgressFn fn;
    void* user;
    intptr_t id;
    void operator()(intptr_t value) const
    {
        if (fn)
            fn(user, id, value);
    }
};

bool Cancelled(const std::atomic<int>* cancel)
{
    // A null pointer never cancels.
    return cancel && cancel->load(std::memory_order_acquire) != 0;
}

int Blocks(int dataSize)
{
    // Rounds up to whole blocks: 1025 bytes give 3 blocks.
    return dataSize / kBlock + (dataSize % kBlock ? 1 : 0);
}

bool FirmwareInputValid(const uint8_t* image, int dataSize)
{
    return image && dataSize > 0 && dataSize <= kQnMaxFirmwareData;
}

void FirmwareHead(uint8_t* p, uint8_t card, uint8_t step)
{
    // The 0xFF fill leaves the tail of a short last block as 0xFF rather than zero.
    std::memset(p, 0xFF, kFirmwareLength);
    qn::WriteCommandHeader(p, card, 0xF4, 0x0B, step);
}

void BuildFirmwareStart(uint8_t* p, uint8_t card)
{
    FirmwareHead(p, card, kFirmwareStart);
    p[10] = p[11] = p[12] = 0;
}

void BuildFirmwareData(uint8_t* p, uint8_t card, const uint8_t* data, int dataSize, int block)
{
    FirmwareHead(p, card, kFirmwareData);
    const int offset = kBlock * block;
    // The byte offset is stored as 24-bit little-endian. Block 3 has offset 1536 = 0x000600 and is
    // stored as 0x00, 0x06, 0x00.
    p[10] = uint8_t(offset);
    p[11] = uint8_t(offset >> 8);
    p[12] = uint8_t(offset >> 16);
    // The last block copies only what remains: with dataSize 1025, block 2 starts at 1024 and
    // copies 1 byte.
    std::memcpy(p + 13, data + offset, std::size_t(std::min(kBlock, dataSize - offset)));
}

void BuildFirmwareEnd(uint8_t* p, uint8_t card, const uint8_t* image)
{
    FirmwareHead(p, card, kFirmwareEnd);
    p[10] = 0;
    p[11] = 0;
    p[12] = 0x86;
    std::memcpy(p + 13, image + 8, 6);
}

int ProgressAt(int done, int blocks)
{
    // Uses integer arithmetic. With 3 blocks the values are 43, 66 and 90.
    return 20 + 70 * done / blocks;
}

} // namespace

// Runs the start frame, then every data block, then the end frame, each awaited and checked
// against the card. Cancellation is checked before the start, after the start and after each
// block, but not during the end step. The return value matches the final progress value.
QN_API int QN_HardUpdate(CWinpcap* h, uint8_t card, const uint8_t* image, int dataSize, intptr_t id,
                         QnProgressFn progressFn, void* user, const std::atomic<int>* cancel)
{
    const Progress progress{progressFn, user, id};
    if (Cancelled(cancel)) {
        progress(kCancelled);
        return -2;
    }
    if (!h || !FirmwareInputValid(image, dataSize)) {
        progress(kFailed);
        return -1;
    }
    const uint8_t* data = image + kFirmwareHeader;
    uint8_t frame[kFirmwareLength];
    BuildFirmwareStart(frame, card);
    progress(1);
    h->QueuePollBurst();
    if (!h->SendAndWait(frame, kFirmwareLength) || !h->ReplyMatchesCard(card)) {
        progress(kFailed);
        return -1;
    }
    progress(20);
    if (Cancelled(cancel)) {
        progress(kCancelled);
        return -2;
    }
    const int blocks = Blocks(dataSize);
    for (int i = 0; i < blocks; ++i) {
        BuildFirmwareData(frame, card, data, dataSize, i);
        if (!h->SendAndWait(frame, kFirmwareLength) || !h->ReplyMatchesCard(card)) {
            progress(kFailed);
            return -1;
        }
        progress(ProgressAt(i + 1, blocks));
        if (Cancelled(cancel)) {
            progress(kCancelled);
            return -2;
        }
    }
    BuildFirmwareEnd(frame, card, image);
    if (!h->SendAndWait(frame, kFirmwareLength) || !h->ReplyMatchesCard(card)) {
        progress(kFailed);
        return -1;
    }
    progress(100);
    return 0;
}

// Sends each phase's frames to all cards without reading replies, then waits a fixed time: 15 s
// after the start frames, 35 ms after each block round and 25 s after the end frames. A false
// result from Pause is treated as a cancel.
QN_API int QN_HardUpdateFast(CWinpcap* h, const uint8_t* image, int dataSize, const int* cards, int count,
                             QnProgressFn progressFn, void* user, const std::atomic<int>* cancel)
{
    const Progress progress{progressFn, user, kAllCards};
    if (Cancelled(cancel)) {
        progress(kCancelled);
        return -2;
    }
    if (!h || !FirmwareInputValid(image, dataSize) || !cards || count <= 0) {
        progress(kFailed);
        return -1;
    }
    const uint8_t* data = image + kFirmwareHeader;
    uint8_t frame[kFirmwareLength];
    auto cancelled = [&] {
        progress(kCancelled);
        return -2;
    };
    progress(1);

    h->ResetExchange(count, 1);
    for (int k = 0; k < count; ++k) {
        // Card numbers are narrowed to uint8_t, so a value above 255 wraps around.
        BuildFirmwareStart(frame, uint8_t(cards[k]));
        h->SetFillersPerFrame(1);
        h->QueueFrameNoWait(frame, kFirmwareLength, false);
    }
    progress(20);
    if (!h->Pause(kFastStartPauseMs, cancel) || Cancelled(cancel))
        return cancelled();

    const int blocks = Blocks(dataSize);
    h->ResetExchange(count, 1);
    for (int i = 0; i < blocks; ++i) {
        for (int k = 0; k < count; ++k) {
            BuildFirmwareData(frame, uint8_t(cards[k]), data, dataSize, i);
            h->SetFillersPerFrame(1);
            h->QueueFrameNoWait(frame, kFirmwareLength, false);
            // Progress is reported once per block round, after the last card's frame.
            if (k == count - 1)
                progress(ProgressAt(i + 1, blocks));
            if (Cancelled(cancel))
                return cancelled();
        }
        if (!h->Pause(kFastBlockPauseMs, cancel))
            return cancelled();
    }

    h->ResetExchange(count, 1);
    for (int k = 0; k < count; ++k) {
        BuildFirmwareEnd(frame, uint8_t(cards[k]), image);
        h->SetFillersPerFrame(1);
        h->QueueFrameNoWait(frame, kFirmwareLength, false);
    }
    // Every frame is out; a cancel only cuts the cards' writing time short.
    if (!h->Pause(kFastEndPauseMs, cancel))
        return cancelled();
    progress(100);
    return 0;
}

QN_API bool QN_SaveParamFileToController(CWinpcap* h, const CardCell* cells, int count, const uint8_t* data, int length)
{
    // Rejects a length above kQnMaxParamFile before the image is built.
    if (!h || (count > 0 && !cells) || length < 0 || length > kQnMaxParamFile || (length > 0 && !data))
        return false;
    std::array<uint8_t, kParamImage> image{};
    const uint32_t stored = uint32_t(length);
    // The image starts with the file length as four little-endian bytes. A length of 1000 gives E8
    // 03 00 00, then the data follows and the rest is zero. Each card gets all 32 blocks, however
    // short the file is.
    image[0] = uint8_t(stored);
    image[1] = uint8_t(stored >> 8);
    image[2] = uint8_t(stored >> 16);
    image[3] = uint8_t(stored >> 24);
    if (length > 0)
        std::memcpy(image.data() + 4, data, std::size_t(length));
    uint8_t frame[kParamWriteLength];
    for (int i = 0; i < count; ++i) {
        const uint8_t card = cells[i].number();
        if (card == 0)
            continue;
        for (int b = 0; b < kParamBlocks; ++b) {
            std::memset(frame, 0, sizeof frame);
            qn::WriteCommandHeader(frame, card, 0xF4, 0x0D, qn::kApplyMode);
            frame[10] = uint8_t(b);
            frame[11] = uint8_t(kParamBlocks);
            std::memcpy(frame + 12, image.data() + kBlock * b, kBlock);
            if (!h->SendAndWait(frame, kParamWriteLength) || !h->ReplyMatchesCard(card))
                return false;
        }
        // After a card's last block comes a heartbeat and a 5 ms pause before the next card.
        QN_SendHeartBeat(h);
        h->Pause(5);
    }
    return true;
}

// Reads all 32 blocks from one card, taking each block from its reply at frame offset 14 + 78. On
// entry *outLength is the capacity of out; on success it becomes the stored length.
QN_API bool QN_LoadParamFileFromController(CWinpcap* h, uint8_t card, uint8_t* out, int* outLength)
{
    if (!h || !out || !outLength || *outLength < 0)
        return false;
    std::array<uint8_t, kParamImage> image{};
    uint8_t frame[kParamReadLength];
    for (int b = 0; b < kParamBlocks; ++b) {
        std::memset(frame, 0, sizeof frame);
        qn::WriteCommandHeader(frame, card, 0xF4, 0x0D, kParamRead);
        frame[10] = uint8_t(b);
        frame[11] = uint8_t(kParamBlocks);
        if (!h->SendAndWait(frame, kParamReadLength) || h->Replies().empty() || !h->ReplyMatchesCard(card))
            return false;
        const ReplyRecord& r = h->Replies().front();
        if (r.keptLength() < kParamReplyMin)
            return false;
        std::memcpy(image.data() + kBlock * b, r.data.data() + qn::kEthHeaderSize + kParamReplyBlockAt, kBlock);
    }
    // An all-0xFF length word returns true and leaves both out and *outLength unchanged.
    if (image[0] == 0xFF && image[1] == 0xFF && image[2] == 0xFF && image[3] == 0xFF)
        return true; // the card holds no file
    const uint32_t stored =
        uint32_t(image[0]) | uint32_t(image[1]) << 8 | uint32_t(image[2]) << 16 | uint32_t(image[3]) << 24;
    // Fails when the stored length exceeds either the file limit or the caller's capacity, so the
    // copy never overruns out.
    if (stored > uint32_t(kQnMaxParamFile) || stored > uint32_t(*outLength))
        return false;
    std::memcpy(out, image.data() + 4, stored);
    *outLength = int(stored);
    return true;
}
