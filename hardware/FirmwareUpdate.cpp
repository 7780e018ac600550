#include "hardware/FirmwareUpdate.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "platform/ini/LangText.h"
#include "platform/sys/ControllerModel.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

namespace vx {

namespace {

constexpr char kSection[] = "DIALOG_HARDUPDATE";
constexpr int kSearchTimeoutMs = 50;
constexpr int kIdleTimeoutMs = 200;
constexpr int kMissesEndingSearch = 3;
constexpr int kLastCard = 254;
constexpr uint8_t kShowLastFrame = 32;

using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace

QString FirmwareCardVersionText(uint8_t type, uint8_t variant, uint8_t major, uint8_t minor)
{
    QString version = QStringLiteral("%1.%2").arg(major).arg(minor);
    if (type != 0 && type != 255 && variant != 0)
        version += QStringLiteral("-") + QChar(char16_t(variant));
    return version;
}

FirmwareUpdateController::FirmwareUpdateController(IFirmwareUpdateHost& host, DeviceApi& api) : host_(host), api_(api)
{}

FirmwareUpdateController::~FirmwareUpdateController()
{
    EndWorker();
}

QString FirmwareUpdateController::Text(int key) const
{
    return LoadLangText(g_langText, kSection, key);
}

bool FirmwareUpdateController::Refuse(FirmwareCheck check)
{
    if (check == FirmwareCheck::Ok)
        return false;
    // A file that is not a firmware file leaves no file chosen, so nothing unchecked can be
    // sent after the refusal; a file that cannot be opened leaves the earlier choice.
    if (check != FirmwareCheck::CannotOpen) {
        fileFamily_ = 0;
        fileVersion_ = 0;
        versionText_.clear();
        path_.clear();
        host_.ShowFile(path_, versionText_);
    }
    host_.ShowMessage(Text(check == FirmwareCheck::CannotOpen ? 1018 : 1020), Text(1019), MB_ICONERROR);
    return true;
}

void FirmwareUpdateController::Take(const QString& path, const FirmwareHeader& h)
{
    fileFamily_ = h.family;
    versionText_ = FirmwareVersionText(h);
    fileVersion_ = FirmwareVersionNumber(h);
    path_ = path;
    host_.ShowFile(path_, versionText_);
}

bool FirmwareUpdateController::ChooseFile(const QString& path)
{
    FirmwareHeader h;
    if (Refuse(CheckFirmwareFile(path, &h)))
        return false;
    Take(path, h);
    return true;
}

void FirmwareUpdateController::Reopen(int replyTimeoutMs)
{
    Lock lock(g_deviceMutex);
    api_.CloseCap(g_deviceHandle.exchange(nullptr));
    g_deviceHandle = api_.OPenCap(g_netName, replyTimeoutMs);
}

void FirmwareUpdateController::Search()
{
    if (searching_ || running_)
        return;
    // Without an open connection the adapter of the device link is the one to search on.
    if (!g_deviceHandle && g_netName[0] == 0) {
        host_.SetStatus(Text(1023));
        return;
    }
    searching_ = true;
    stopSearch_ = 0;
    // The update buttons wait for the search: a worker must not walk a card list still growing.
    for (int id : {IDC_SEARCH, IDC_UPDATE, IDC_FAST_UPDATE})
        host_.EnableButton(id, false);
    Reopen(kSearchTimeoutMs);
    {
        Lock lock(g_deviceMutex);
        if (CWinpcap* h = g_deviceHandle)
            api_.InitUplink(h, false);
    }
    host_.Wait(10);
    host_.SetStatus(Text(1024));
    host_.Wait(1);
    host_.ClearRows();
    cards_.clear();

    // The mutex is taken per card, never across the waits that dispatch messages.
    cardsFamily_ = -1;
    int misses = 0;
    for (int j = 1; j <= kLastCard && !stopSearch_; ++j) {
        uint16_t out[2] = {};
        bool answered = false;
        {
            Lock lock(g_deviceMutex);
            CWinpcap* h = g_deviceHandle;
            answered = h && api_.SearchController(h, uint8_t(j), out);
        }
        if (answered) {
            const uint8_t type = uint8_t(out[1] & 0xFF), variant = uint8_t(out[1] >> 8);
            const uint8_t major = uint8_t(out[0] >> 8), minor = uint8_t(out[0] & 0xFF);
            const int family = CardFamilyFromType(type);
            if (cardsFamily_ == -1)
                cardsFamily_ = family;
            else if (cardsFamily_ > 0 && cardsFamily_ != family)
                cardsFamily_ = 0;
            const QString version = FirmwareCardVersionText(type, variant, major, minor);
            const QString model = type != 0 && type != 255 ? GetControllerModelName(type) : QStringLiteral("K2-1GB");
            const FirmwareCardEntry e{int(cards_.size()), j,
                                      uint32_t(minor) + uint32_t(major) * 256u + (uint32_t(variant) << 24)};
            cards_.push_back(e);
            host_.AddCardRow(e.row, j, model, version);
            misses = 0;
            host_.Wait(1);
        } else if (++misses == kMissesEndingSearch) {
            break;
        }
        {
            Lock lock(g_deviceMutex);
            if (CWinpcap* h = g_deviceHandle)
                api_.SendHeartBeat(h);
        }
        host_.Wait(10);
    }

    host_.SetStatus(Text(1025));
    Reopen(kIdleTimeoutMs);
    for (int id : {IDC_SEARCH, IDC_UPDATE, IDC_FAST_UPDATE})
        host_.EnableButton(id, true);
    searching_ = false;

    const QString caption = LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), 1021);
    if (cardsFamily_ == 0)
        host_.ShowMessage(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1000), caption, MB_ICONERROR);
    else if (fileFamily_ > 0 && cardsFamily_ > 0 && fileFamily_ != cardsFamily_)
        host_.ShowMessage(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1001), caption, MB_ICONWARNING);
}

bool FirmwareUpdateController::Skipped(const FirmwareCardEntry& e) const
{
    return updateChoice == 0 && e.version == fileVersion_;
}

void FirmwareUpdateController::StartUpdate(bool fast)
{
    if (running_ || searching_)
        return;
    const QString caption = LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), 1021);
    if (path_.isEmpty()) {
        host_.ShowMessage(Text(1021), Text(1019), MB_ICONERROR);
        return;
    }
    if (cardsFamily_ == 0) {
        host_.ShowMessage(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1000), caption, MB_ICONERROR);
        return;
    }
    // The file may have changed since it was chosen: it is read and checked again, and the
    // image checked here is the one sent.
    std::vector<uint8_t> image;
    FirmwareHeader h;
    if (Refuse(ReadFirmwareImage(path_, &image, &h))) {
        host_.SetStatus(Text(1011));
        return;
    }
    if (h.family != fileFamily_ || FirmwareVersionNumber(h) != fileVersion_)
        Take(path_, h);
    if (cardsFamily_ > 0 && fileFamily_ != cardsFamily_) {
        host_.ShowMessage(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1001), caption, MB_ICONWARNING);
        return;
    }
    if (cards_.empty())
        return;
    // The worker of the last update may still be reopening the link after its final report.
    if (worker_.joinable())
        worker_.join();

    for (const FirmwareCardEntry& e : cards_)
        host_.SetRowStatus(e.row, QString());
    // The rows were emptied: the first percentage of this update is shown whatever the last one was.
    lastPercent_ = -1;
    lastRow_ = -1;
    running_ = 1;
    cancel_ = 0;
    for (int id : {IDC_UPDATE, IDC_FAST_UPDATE, IDC_SEARCH})
        host_.EnableButton(id, false);
    host_.SetStatus(Text(1022));
    host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_NOTICE, 0);

    for (int attempt = 0; attempt < 2 && !worker_.joinable(); ++attempt) {
        try {
            if (fast)
                worker_ = std::thread(&FirmwareUpdateController::FastWorker, this, cards_, image);
            else
                worker_ = std::thread(&FirmwareUpdateController::NormalWorker, this, cards_, image);
        } catch (const std::system_error&) {}
    }
    if (!worker_.joinable()) {
        host_.EnableButton(IDC_UPDATE, true);
        host_.EnableButton(IDC_SEARCH, true);
        running_ = 0;
        host_.SetStatus(Text(1009));
    }
}

void FirmwareUpdateController::LibraryProgress(void* user, intptr_t id, intptr_t value)
{
    static_cast<FirmwareUpdateController*>(user)->host_.PostProgress(int(id), int(value));
}

bool FirmwareUpdateController::BroadcastHold(uint8_t& saved)
{
    Lock lock(g_deviceMutex);
    saved = g_screenParams.u8(sp::kNoSignal);
    g_screenParams.setU8(sp::kNoSignal, kShowLastFrame);
    CWinpcap* h = g_deviceHandle;
    if (h && api_.SetScreenParaBroadcast(h, &g_screenParams, g_controllerType == 3))
        return true;
    g_screenParams.setU8(sp::kNoSignal, saved);
    return false;
}

void FirmwareUpdateController::BroadcastRestore(uint8_t saved)
{
    Lock lock(g_deviceMutex);
    g_screenParams.setU8(sp::kNoSignal, saved);
    if (CWinpcap* h = g_deviceHandle)
        api_.SetScreenParaBroadcast(h, &g_screenParams, g_controllerType == 3);
}

bool FirmwareUpdateController::PrepareTransfer(int row, uint8_t& saved)
{
    if (!BroadcastHold(saved)) {
        host_.PostProgress(row, fwp::kBroadcastFailed);
        return false;
    }
    return true;
}

void FirmwareUpdateController::NormalWorker(std::vector<FirmwareCardEntry> cards, std::vector<uint8_t> image)
{
    uint8_t saved = 0;
    if (!PrepareTransfer(fwp::kNoRow, saved))
        return;
    const int dataSize = int(image.size() - kFirmwareHeaderSize);
    for (const FirmwareCardEntry& e : cards) {
        if (Skipped(e))
            continue;
        if (cancel_) {
            host_.PostProgress(e.row, fwp::kCancelled);
            continue;
        }
        Lock lock(g_deviceMutex);
        Reopen(updateReplyTimeoutMs);
        if (CWinpcap* h = g_deviceHandle)
            api_.HardUpdate(h, uint8_t(e.card), image.data(), dataSize, e.row, &LibraryProgress, this, &cancel_);
        else
            host_.PostProgress(e.row, fwp::kFailed);
        Reopen(kIdleTimeoutMs);
    }
    image.clear();
    host_.PostProgress(0, fwp::kFinished);
    Reopen(kIdleTimeoutMs);
    BroadcastRestore(saved);
}

namespace {

// A pause of the device library taken with g_deviceMutex released; the thread holds it once
// when the library pauses. `inner` is the connection's own sleeper (none: plain sleep slices).
struct UnlockedPause {
    qn::Sleeper inner;

    static bool Pause(void* user, int milliseconds, const std::atomic<int>* cancel)
    {
        const auto* self = static_cast<const UnlockedPause*>(user);
        g_deviceMutex.unlock();
        bool finished = true;
        if (self->inner.pause) {
            finished = qn::Pause(self->inner, milliseconds, cancel);
        } else {
            for (int left = milliseconds; left > 0 && finished; left -= 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
                finished = !(cancel && cancel->load());
            }
        }
        g_deviceMutex.lock();
        return finished;
    }
};

} // namespace

void FirmwareUpdateController::FastWorker(std::vector<FirmwareCardEntry> cards, std::vector<uint8_t> image)
{
    std::vector<int> numbers;
    for (const FirmwareCardEntry& e : cards)
        if (!Skipped(e))
            numbers.push_back(e.card);
    if (numbers.empty()) {
        host_.PostProgress(fwp::kAllRows, fwp::kFinished);
        return;
    }
    uint8_t saved = 0;
    if (!PrepareTransfer(fwp::kAllRows, saved))
        return;
    {
        Lock lock(g_deviceMutex);
        Reopen(updateReplyTimeoutMs);
        if (CWinpcap* h = g_deviceHandle) {
            // The transfer holds the lock only while it uses the link: during its pauses (15 s
            // after the start, 35 ms after each block, 25 s at the end) the device commands, the
            // heartbeat and the output window use the connection, which stays pinned open.
            UnlockedPause pause{api_.GetSleeper(h)};
            api_.SetSleeper(h, {&UnlockedPause::Pause, &pause});
            ++g_deviceLinkPinned;
            api_.HardUpdateFast(h, image.data(), int(image.size() - kFirmwareHeaderSize), numbers.data(),
                                int(numbers.size()), &LibraryProgress, this, &cancel_);
            --g_deviceLinkPinned;
            api_.SetSleeper(h, pause.inner);
        } else {
            host_.PostProgress(fwp::kAllRows, fwp::kFailed);
        }
        Reopen(kIdleTimeoutMs);
    }
    image.clear();
    host_.PostProgress(fwp::kAllRows, fwp::kFinished);
    BroadcastRestore(saved);
}

void FirmwareUpdateController::SetRows(int row, const QString& text)
{
    if (row == fwp::kAllRows) {
        for (const FirmwareCardEntry& e : cards_)
            if (!Skipped(e))
                host_.SetRowStatus(e.row, text);
    } else if (row >= 0 && std::size_t(row) < cards_.size()) {
        host_.SetRowStatus(row, text);
    }
}

void FirmwareUpdateController::Ended(int statusKey, OutputMode outputMode, LPARAM outputArg)
{
    host_.SetStatus(Text(statusKey));
    running_ = 0;
    for (int id : {IDC_UPDATE, IDC_FAST_UPDATE, IDC_SEARCH})
        host_.EnableButton(id, true);
    host_.ToOutput(WM_SET_OUTPUT_MODE, outputMode, outputArg);
}

void FirmwareUpdateController::OnProgress(int row, int value)
{
    switch (value) {
    case fwp::kFailed:
        SetRows(row, Text(1009));
        return;
    case fwp::kCancelled:
        SetRows(row, Text(1008));
        return;
    case fwp::kFinished:
        Ended(1010, OUTPUT_NOTICE, 1);
        return;
    case fwp::kBroadcastFailed:
        Ended(1009, OUTPUT_IDLE, 0);
        return;
    default:
        break;
    }
    if (value == lastPercent_)
        return;
    lastPercent_ = value;
    const QString text = QStringLiteral("%1%").arg(value);
    SetRows(row, text);
    if (row >= 0 && row != lastRow_) {
        host_.ShowRow(row);
        lastRow_ = row;
    }
}

void FirmwareUpdateController::Cancel()
{
    cancel_ = 1;
    stopSearch_ = 1;
    while (running_)
        host_.Wait(1);
    if (worker_.joinable())
        worker_.join();
    host_.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
}

void FirmwareUpdateController::EndWorker()
{
    cancel_ = 1;
    if (worker_.joinable())
        worker_.join();
}

} // namespace vx
