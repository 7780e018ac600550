// The firmware update's logic: checking the chosen file, searching the cards on the adapter,
// and the workers that transfer the image to the cards one after the other (normal update, every
// block answered) or to all at once (fast update, unanswered). The dialog is the host: it shows
// the rows and texts, and carries the workers' progress reports (posted from the worker thread)
// back to OnProgress on the user-interface thread.
#pragma once

#include "hardware/DeviceApi.h"
#include "hardware/FirmwareImage.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace vx {

struct FirmwareCardEntry {
    int row = 0;
    int card = 0;
    uint32_t version = 0; // minor bits 0..7, major 8..15, variant letter 24..31
};

// The version column of a found card: "major.minor", with "-" and the variant letter where the
// card's type has one and the letter is not 0.
QString FirmwareCardVersionText(uint8_t type, uint8_t variant, uint8_t major, uint8_t minor);

// Row codes and result codes of a progress report.
namespace fwp {
inline constexpr int kNoRow = -1;
inline constexpr int kAllRows = -2;
inline constexpr int kFailed = -1;
inline constexpr int kCancelled = -2;
inline constexpr int kFinished = -3;
inline constexpr int kBroadcastFailed = -5;
} // namespace fwp

class IFirmwareUpdateHost {
public:
    virtual ~IFirmwareUpdateHost() = default;
    virtual void SetStatus(const QString& text) = 0; // status bar part 1
    virtual void ClearRows() = 0;
    virtual void AddCardRow(int row, int card, const QString& model, const QString& version) = 0;
    virtual void SetRowStatus(int row, const QString& text) = 0;
    virtual void ShowRow(int row) = 0;
    virtual void EnableButton(int id, bool enable) = 0;
    virtual void ShowFile(const QString& path, const QString& versionText) = 0;
    virtual void ShowMessage(const QString& text, const QString& caption, int flags) = 0;
    virtual LRESULT ToOutput(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Waits while the user-interface thread's messages are dispatched.
    virtual void Wait(unsigned ms) = 0;
    // Thread-safe: hands a progress report to the user-interface thread, which passes it to
    // FirmwareUpdateController::OnProgress. Never blocks on that thread.
    virtual void PostProgress(int row, int value) = 0;
};

class FirmwareUpdateController {
public:
    enum : int { IDC_SEARCH = 1079, IDC_UPDATE = 1080, IDC_FAST_UPDATE = 1082 };

    FirmwareUpdateController(IFirmwareUpdateHost& host, DeviceApi& api);
    // Ends a running worker (cancel and join) without reporting to the host.
    ~FirmwareUpdateController();

    // Checks a chosen file; a firmware file becomes the file to send, any other file leaves
    // none chosen (a file that cannot be opened leaves the earlier choice).
    bool ChooseFile(const QString& path);
    // Searches the cards on the adapter (user-interface thread; dispatches messages meanwhile).
    void Search();
    // Button 1080 (fast false) or 1082 (fast true). The chosen file is read and checked again
    // (signature and family) and the image read here is what the cards receive.
    void StartUpdate(bool fast);
    // A progress report, on the user-interface thread.
    void OnProgress(int row, int value);
    // Cancel: asks the worker and the device library to stop and waits, dispatching messages,
    // for the final report and for the worker's end.
    void Cancel();
    // Ends a search that is dispatching messages at its next card.
    void StopSearch() { m_stopSearch = 1; }
    // Ends the worker (cancel and join) when one exists; no report reaches the host afterwards.
    void EndWorker();

    // 0 only cards whose version differs from the file's, 1 all cards; read by the workers.
    std::atomic<int> updateChoice{0};
    int fastAllowed = 0;
    // Reply time-out of the connection during a normal update (a silent card holds the update
    // this long).
    int updateReplyTimeoutMs = 15000;

    const QString& Path() const { return m_path; }
    const QString& VersionText() const { return m_versionText; }
    int FileFamily() const { return m_fileFamily; }
    uint32_t FileVersion() const { return m_fileVersion; }
    int CardsFamily() const { return m_cardsFamily; }
    const std::vector<FirmwareCardEntry>& Cards() const { return m_cards; }
    bool Running() const { return m_running != 0; }
    bool Searching() const { return m_searching; }

private:
    QString Text(int key) const;
    bool Skipped(const FirmwareCardEntry& e) const;
    void SetRows(int row, const QString& text);
    void Ended(int statusKey, OutputMode outputMode, LPARAM outputArg);
    // Opens the adapter again with the reply time-out, under g_deviceMutex.
    void Reopen(int replyTimeoutMs);
    // Sets byte 80 to "show the last frame" and broadcasts the block; restores it on failure.
    bool BroadcastHold(uint8_t& saved);
    void BroadcastRestore(uint8_t saved);
    // Holds the cards' picture; on failure reports the failure for `row` and returns false.
    bool PrepareTransfer(int row, uint8_t& saved);
    // Shows why a file is refused (true); a file that is no firmware file clears the choice.
    bool Refuse(FirmwareCheck check);
    // Makes a checked file the chosen one and shows it.
    void Take(const QString& path, const FirmwareHeader& h);
    void NormalWorker(std::vector<FirmwareCardEntry> cards, std::vector<uint8_t> image);
    void FastWorker(std::vector<FirmwareCardEntry> cards, std::vector<uint8_t> image);
    static void LibraryProgress(void* user, intptr_t id, intptr_t value);

    IFirmwareUpdateHost& m_host;
    DeviceApi& m_api;
    QString m_path;
    QString m_versionText;
    std::atomic<int> m_fileFamily{0};
    std::atomic<uint32_t> m_fileVersion{0};
    int m_cardsFamily = -1;
    std::vector<FirmwareCardEntry> m_cards;
    std::atomic<int> m_cancel{0};
    std::atomic<int> m_stopSearch{0};
    int m_running = 0;
    bool m_searching = false;
    // The last percentage and row shown.
    int m_lastPercent = -1;
    int m_lastRow = -1;
    std::thread m_worker;
};

} // namespace vx
