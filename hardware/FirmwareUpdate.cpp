/*
 * Drives the firmware update page. A chosen file is checked and remembered (family, version
 * number, text), and Search polls the cascade's cards into rows. StartUpdate rereads the file and
 * starts one worker thread, which sends it card by card or to all cards at once. OnProgress turns
 * the reports into row texts and ends the update. Workers hold g_deviceMutex for each device step;
 * the fast transfer releases it during its pauses and pins the connection meanwhile. m_searching
 * and m_running keep a search and an update from overlapping.
 */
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
// Polling uses a short reply time-out, so a silent card number costs little; the idle time-out is
// restored after a search and after each transfer.
constexpr int kSearchTimeoutMs = 50;
constexpr int kIdleTimeoutMs = 200;
// Three silent card numbers in a row end the search; card numbers run from 1 to 254.
constexpr int kMissesEndingSearch = 3;
constexpr int kLastCard = 254;
// Written into the no-signal byte of g_screenParams and broadcast while firmware is sent
// (BroadcastHold).
constexpr uint8_t kShowLastFrame = 32;

using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace

// Example: type 40, variant 'A', major 2, minor 5 gives "2.5-A"; types 0 and 255 (family 1 cards)
// or a zero variant give just "2.5".
QString FirmwareCardVersionText(uint8_t type, uint8_t variant, uint8_t major, uint8_t minor)
{
    QString version = QStringLiteral("%1.%2").arg(major).arg(minor);
    if (type != 0 && type != 255 && variant != 0)
        version += QStringLiteral("-") + QChar(char16_t(variant));
    return version;
}

FirmwareUpdateController::FirmwareUpdateController(IFirmwareUpdateHost& host, DeviceApi& api) : m_host(host), m_api(api)
{}

FirmwareUpdateController::~FirmwareUpdateController()
{
    // Joining here means the worker never outlives the controller it reports through.
    EndWorker();
}

QString FirmwareUpdateController::Text(int key) const
{
    return LoadLangText(g_langText, kSection, key);
}

// Returns true when the check refused the file, after showing the matching error; key 1018 is for
// an unopened file and 1020 for the rest.
bool FirmwareUpdateController::Refuse(FirmwareCheck check)
{
    if (check == FirmwareCheck::Ok)
        return false;
    // A file that is not a firmware file leaves no file chosen, so nothing unchecked can be
    // sent after the refusal; a file that cannot be opened leaves the earlier choice.
    if (check != FirmwareCheck::CannotOpen) {
        m_fileFamily = 0;
        m_fileVersion = 0;
        m_versionText.clear();
        m_path.clear();
        m_host.ShowFile(m_path, m_versionText);
    }
    m_host.ShowMessage(Text(check == FirmwareCheck::CannotOpen ? 1018 : 1020), Text(1019), MB_ICONERROR);
    return true;
}

// Keeps the family, number and text of the header together with the path, so later comparisons and
// the shown text agree.
void FirmwareUpdateController::Take(const QString& path, const FirmwareHeader& h)
{
    m_fileFamily = h.family;
    m_versionText = FirmwareVersionText(h);
    m_fileVersion = FirmwareVersionNumber(h);
    m_path = path;
    m_host.ShowFile(m_path, m_versionText);
}

bool FirmwareUpdateController::ChooseFile(const QString& path)
{
    FirmwareHeader h;
    if (Refuse(CheckFirmwareFile(path, &h)))
        return false;
    Take(path, h);
    return true;
}

// Closes whatever connection is open and opens a new one on g_netName; callers may already hold
// the recursive mutex.
void FirmwareUpdateController::Reopen(int replyTimeoutMs)
{
    Lock lock(g_deviceMutex);
    m_api.CloseCap(g_deviceHandle.exchange(nullptr));
    g_deviceHandle = m_api.OPenCap(g_netName, replyTimeoutMs);
}

void FirmwareUpdateController::Search()
{
    if (m_searching || m_running)
        return;
    // Without an open connection the adapter of the device link is the one to search on.
    if (!g_deviceHandle && g_netName[0] == 0) {
        m_host.SetStatus(Text(1023));
        return;
    }
    m_searching = true;
    m_stopSearch = 0;
    // The update buttons wait for the search: a worker must not walk a card list still growing.
    for (int id : {IDC_SEARCH, IDC_UPDATE, IDC_FAST_UPDATE})
        m_host.EnableButton(id, false);
    // The cards number themselves along the cascade (InitUplink without apply) before card numbers
    // are polled.
    Reopen(kSearchTimeoutMs);
    {
        Lock lock(g_deviceMutex);
        if (CWinpcap* h = g_deviceHandle)
            m_api.InitUplink(h, false);
    }
    m_host.Wait(10);
    m_host.SetStatus(Text(1024));
    m_host.Wait(1);
    m_host.ClearRows();
    m_cards.clear();

    // The mutex is taken per card, never across the waits that dispatch messages.
    m_cardsFamily = -1;
    int misses = 0;
    // Example: cards 1 and 2 answer, 3, 4 and 5 stay silent, so the loop ends at 5; m_stopSearch,
    // set by Cancel, also ends it.
    for (int j = 1; j <= kLastCard && !m_stopSearch; ++j) {
        uint16_t out[2] = {};
        bool answered = false;
        {
            Lock lock(g_deviceMutex);
            CWinpcap* h = g_deviceHandle;
            // A card counts as answering only when a connection exists and the call succeeds.
            answered = h && m_api.SearchController(h, uint8_t(j), out);
        }
        if (answered) {
            // out[1] holds type (low byte) and variant (high byte); out[0] holds major (high) and
            // minor (low), so 0x0205 reads as 2.5.
            const uint8_t type = uint8_t(out[1] & 0xFF), variant = uint8_t(out[1] >> 8);
            const uint8_t major = uint8_t(out[0] >> 8), minor = uint8_t(out[0] & 0xFF);
            const int family = CardFamilyFromType(type);
            if (m_cardsFamily == -1)
                m_cardsFamily = family;
            else if (m_cardsFamily > 0 && m_cardsFamily != family)
                m_cardsFamily = 0;
            const QString version = FirmwareCardVersionText(type, variant, major, minor);
            // Cards of type 0 or 255 get a fixed model name instead of a lookup by type.
            const QString model = type != 0 && type != 255 ? GetControllerModelName(type) : QStringLiteral("K2-1GB");
            // The row index is the card's place in m_cards; the version uses the layout of
            // FirmwareVersionNumber, but always includes the variant byte, and Skipped compares it
            // with the file's number.
            const FirmwareCardEntry e{int(m_cards.size()), j,
                                      uint32_t(minor) + uint32_t(major) * 256u + (uint32_t(variant) << 24)};
            m_cards.push_back(e);
            m_host.AddCardRow(e.row, j, model, version);
            misses = 0;
            m_host.Wait(1);
        } else if (++misses == kMissesEndingSearch) {
            break;
        }
        {
            // A heartbeat follows every polled number, answered or not.
            Lock lock(g_deviceMutex);
            if (CWinpcap* h = g_deviceHandle)
                m_api.SendHeartBeat(h);
        }
        m_host.Wait(10);
    }

    m_host.SetStatus(Text(1025));
    // The connection goes back to the idle time-out before the buttons allow an update.
    Reopen(kIdleTimeoutMs);
    for (int id : {IDC_SEARCH, IDC_UPDATE, IDC_FAST_UPDATE})
        m_host.EnableButton(id, true);
    m_searching = false;

    const QString caption = LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), 1021);
    // Mixed families are an error; a chosen file of another family than the cards is a warning.
    if (m_cardsFamily == 0)
        m_host.ShowMessage(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1000), caption, MB_ICONERROR);
    else if (m_fileFamily > 0 && m_cardsFamily > 0 && m_fileFamily != m_cardsFamily)
        m_host.ShowMessage(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1001), caption, MB_ICONWARNING);
}

// A card is skipped only when updateChoice is 0 and its version equals the file's; the workers and
// SetRows both leave it out.
bool FirmwareUpdateController::Skipped(const FirmwareCardEntry& e) const
{
    return updateChoice == 0 && e.version == m_fileVersion;
}

// The checks run in order: no file, mixed cards, a file no longer valid, a family mismatch, and no
// cards. Each one returns before any button changes.
void FirmwareUpdateController::StartUpdate(bool fast)
{
    if (m_running || m_searching)
        return;
    const QString caption = LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), 1021);
    if (m_path.isEmpty()) {
        m_host.ShowMessage(Text(1021), Text(1019), MB_ICONERROR);
        return;
    }
    if (m_cardsFamily == 0) {
        m_host.ShowMessage(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1000), caption, MB_ICONERROR);
        return;
    }
    // The file may have changed since it was chosen: it is read and checked again, and the
    // image checked here is the one sent.
    std::vector<uint8_t> image;
    FirmwareHeader h;
    if (Refuse(ReadFirmwareImage(m_path, &image, &h))) {
        m_host.SetStatus(Text(1011));
        return;
    }
    // The reread header replaces the remembered one when it differs, so the family check and the
    // shown text match the image sent.
    if (h.family != m_fileFamily || FirmwareVersionNumber(h) != m_fileVersion)
        Take(m_path, h);
    if (m_cardsFamily > 0 && m_fileFamily != m_cardsFamily) {
        m_host.ShowMessage(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1001), caption, MB_ICONWARNING);
        return;
    }
    if (m_cards.empty())
        return;
    // The worker of the last update may still be reopening the link after its final report.
    if (m_worker.joinable())
        m_worker.join();

    for (const FirmwareCardEntry& e : m_cards)
        m_host.SetRowStatus(e.row, QString());
    // The rows were emptied: the first percentage of this update is shown whatever the last one was.
    m_lastPercent = -1;
    m_lastRow = -1;
    m_running = 1;
    m_cancel = 0;
    for (int id : {IDC_UPDATE, IDC_FAST_UPDATE, IDC_SEARCH})
        m_host.EnableButton(id, false);
    m_host.SetStatus(Text(1022));
    m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_NOTICE, 0);

    // A thread that fails to start throws std::system_error; it is tried twice before the update
    // is given up.
    for (int attempt = 0; attempt < 2 && !m_worker.joinable(); ++attempt) {
        try {
            if (fast)
                m_worker = std::thread(&FirmwareUpdateController::FastWorker, this, m_cards, image);
            else
                m_worker = std::thread(&FirmwareUpdateController::NormalWorker, this, m_cards, image);
        } catch (const std::system_error&) {}
    }
    // With no worker, m_running is cleared here, because no report will reach Ended.
    if (!m_worker.joinable()) {
        m_host.EnableButton(IDC_UPDATE, true);
        m_host.EnableButton(IDC_SEARCH, true);
        m_running = 0;
        m_host.SetStatus(Text(1009));
    }
}

// The library's callback row and value are narrowed to int and handed to the host.
void FirmwareUpdateController::LibraryProgress(void* user, intptr_t id, intptr_t value)
{
    static_cast<FirmwareUpdateController*>(user)->m_host.PostProgress(int(id), int(value));
}

// Saves the no-signal byte, writes kShowLastFrame and broadcasts the block; on failure the byte is
// put back, so g_screenParams changes only when the broadcast went out. Controller type 3 uses the
// short form.
bool FirmwareUpdateController::BroadcastHold(uint8_t& saved)
{
    Lock lock(g_deviceMutex);
    saved = g_screenParams.u8(sp::kNoSignal);
    g_screenParams.setU8(sp::kNoSignal, kShowLastFrame);
    CWinpcap* h = g_deviceHandle;
    if (h && m_api.SetScreenParaBroadcast(h, &g_screenParams, g_controllerType == 3))
        return true;
    g_screenParams.setU8(sp::kNoSignal, saved);
    return false;
}

// The saved byte is restored in g_screenParams even without a connection; it is broadcast only
// when one exists.
void FirmwareUpdateController::BroadcastRestore(uint8_t saved)
{
    Lock lock(g_deviceMutex);
    g_screenParams.setU8(sp::kNoSignal, saved);
    if (CWinpcap* h = g_deviceHandle)
        m_api.SetScreenParaBroadcast(h, &g_screenParams, g_controllerType == 3);
}

// On failure kBroadcastFailed is posted, which OnProgress turns into Ended, so the buttons come
// back.
bool FirmwareUpdateController::PrepareTransfer(int row, uint8_t& saved)
{
    if (!BroadcastHold(saved)) {
        m_host.PostProgress(row, fwp::kBroadcastFailed);
        return false;
    }
    return true;
}

// Sends the image card by card: for each card the connection is reopened with
// updateReplyTimeoutMs, and the mutex is held for that card's whole transfer, then set back to the
// idle time-out. After a cancel, each remaining card is reported as cancelled instead of sent.
void FirmwareUpdateController::NormalWorker(std::vector<FirmwareCardEntry> cards, std::vector<uint8_t> image)
{
    uint8_t saved = 0;
    if (!PrepareTransfer(fwp::kNoRow, saved))
        return;
    // HardUpdate gets the whole image, but the size given counts only the data after the 14-byte
    // header.
    const int dataSize = int(image.size() - kFirmwareHeaderSize);
    for (const FirmwareCardEntry& e : cards) {
        if (Skipped(e))
            continue;
        if (m_cancel) {
            m_host.PostProgress(e.row, fwp::kCancelled);
            continue;
        }
        Lock lock(g_deviceMutex);
        Reopen(updateReplyTimeoutMs);
        if (CWinpcap* h = g_deviceHandle)
            m_api.HardUpdate(h, uint8_t(e.card), image.data(), dataSize, e.row, &LibraryProgress, this, &m_cancel);
        else
            m_host.PostProgress(e.row, fwp::kFailed);
        Reopen(kIdleTimeoutMs);
    }
    image.clear();
    m_host.PostProgress(0, fwp::kFinished);
    Reopen(kIdleTimeoutMs);
    BroadcastRestore(saved);
}

namespace {

// A pause of the device library taken with g_deviceMutex released; the thread holds it once
// when the library pauses. `inner` is the connection's own sleeper (none: plain sleep slices).
struct UnlockedPause {
    qn::Sleeper inner;

    // Releases the mutex once for the pause, then takes it back before returning to the library;
    // returns false when the pause ended through cancel.
    static bool Pause(void* user, int milliseconds, const std::atomic<int>* cancel)
    {
        const auto* self = static_cast<const UnlockedPause*>(user);
        g_deviceMutex.unlock();
        bool finished = true;
        if (self->inner.pause) {
            finished = qn::Pause(self->inner, milliseconds, cancel);
        } else {
            // Without a sleeper the pause runs in slices of at most 20 ms, checking cancel after
            // each: 35 ms is slept as 20 then 15.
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

// Sends the image to every card not skipped in one transfer. The thread's own sleeper is swapped
// in for the transfer, and the connection is pinned so ReopenConnection and CloseConnection leave
// it open while the mutex is released in the pauses.
void FirmwareUpdateController::FastWorker(std::vector<FirmwareCardEntry> cards, std::vector<uint8_t> image)
{
    std::vector<int> numbers;
    for (const FirmwareCardEntry& e : cards)
        if (!Skipped(e))
            numbers.push_back(e.card);
    // With every card skipped, the update ends at once, without touching the no-signal byte.
    if (numbers.empty()) {
        m_host.PostProgress(fwp::kAllRows, fwp::kFinished);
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
            UnlockedPause pause{m_api.GetSleeper(h)};
            // pause lives on this stack frame for the whole HardUpdateFast call, and the
            // connection's own sleeper is put back afterwards.
            m_api.SetSleeper(h, {&UnlockedPause::Pause, &pause});
            ++g_deviceLinkPinned;
            m_api.HardUpdateFast(h, image.data(), int(image.size() - kFirmwareHeaderSize), numbers.data(),
                                 int(numbers.size()), &LibraryProgress, this, &m_cancel);
            --g_deviceLinkPinned;
            m_api.SetSleeper(h, pause.inner);
        } else {
            m_host.PostProgress(fwp::kAllRows, fwp::kFailed);
        }
        Reopen(kIdleTimeoutMs);
    }
    image.clear();
    m_host.PostProgress(fwp::kAllRows, fwp::kFinished);
    BroadcastRestore(saved);
}

// kAllRows reaches every card row that is not skipped; any other row outside the card list is
// ignored.
void FirmwareUpdateController::SetRows(int row, const QString& text)
{
    if (row == fwp::kAllRows) {
        for (const FirmwareCardEntry& e : m_cards)
            if (!Skipped(e))
                m_host.SetRowStatus(e.row, text);
    } else if (row >= 0 && std::size_t(row) < m_cards.size()) {
        m_host.SetRowStatus(row, text);
    }
}

// Shows the end status, clears m_running, which Cancel waits on, re-enables all three buttons and
// sets the output mode.
void FirmwareUpdateController::Ended(int statusKey, OutputMode outputMode, LPARAM outputArg)
{
    m_host.SetStatus(Text(statusKey));
    m_running = 0;
    for (int id : {IDC_UPDATE, IDC_FAST_UPDATE, IDC_SEARCH})
        m_host.EnableButton(id, true);
    m_host.ToOutput(WM_SET_OUTPUT_MODE, outputMode, outputArg);
}

// The special values end the update or mark rows; any other value is a percentage.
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
    // A repeated percentage is not shown again; StartUpdate resets m_lastPercent, so a new update
    // shows its first value.
    if (value == m_lastPercent)
        return;
    m_lastPercent = value;
    const QString text = QStringLiteral("%1%").arg(value);
    SetRows(row, text);
    // The row is brought into view only when the reporting row changes.
    if (row >= 0 && row != m_lastRow) {
        m_host.ShowRow(row);
        m_lastRow = row;
    }
}

// m_running is cleared only in Ended (from OnProgress) or when no worker starts; the loop relies
// on Wait letting those reports be handled.
void FirmwareUpdateController::Cancel()
{
    m_cancel = 1;
    m_stopSearch = 1;
    while (m_running)
        m_host.Wait(1);
    if (m_worker.joinable())
        m_worker.join();
    m_host.ToOutput(WM_SET_OUTPUT_MODE, OUTPUT_IDLE, 0);
}

// Raising m_cancel makes the library transfer and the pauses stop early, so the join does not wait
// out a whole update.
void FirmwareUpdateController::EndWorker()
{
    m_cancel = 1;
    if (m_worker.joinable())
        m_worker.join();
}

} // namespace vx
