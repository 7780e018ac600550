/*
 * Stores the live screen parameters into the cards on the dialog's request. Before that,
 * CheckCardSizes can refuse a card layout whose cells are not whole multiples of the module size.
 * A cascade store only re-initialises the uplink under g_deviceMutex. A full store writes the
 * parameters to Temp/temp.pm and reads the bytes back. It then asks the main window to store
 * everything, and sends the bytes to the cards between two connection reopenings. Each failure
 * restores the dialog caption, sets a failed status and shows a message box.
 */
#include "hardware/ScreenParamDialogStore.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/DeviceLink.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamFile.h"
#include "platform/sys/FileUtil.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/sys/AppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace sp = vx::sp;

namespace {

// The command value sent to the main window, and the two reply timeouts in milliseconds used when
// reopening the connection.
constexpr WPARAM kStoreEverythingCode = 4; // WM_DEVICE_COMMAND: everything stored in the cards
constexpr int kParamFileTimeoutMs = 400;
constexpr int kLinkTimeoutMs = 200;

QString Text(const char* section, int key)
{
    return LoadLangText(g_langText, section, key);
}
QString LedVexalo()
{
    return QString::fromLatin1(kLedVexaloCaption);
}

} // namespace

// A module width byte of 0 counts as 256, and a height byte of 0 skips the height test. A layout
// with no cells passes. The first failing cell decides the result, with its height tested before
// its width.
CardSizeCheck CheckCardSizes(const CardLayout& layout, const ScreenParams& params)
{
    const unsigned moduleWidth = params.u8(sp::kModuleWidth) ? params.u8(sp::kModuleWidth) : 256u;
    const unsigned moduleHeight = params.u8(sp::kModuleHeight);
    const int count = layout.cells ? layout.rows * layout.columns : 0;
    for (int i = 0; i < count; ++i) {
        const CardCell& cell = layout.cells[i];
        if (moduleHeight && cell.height() % moduleHeight)
            return CardSizeCheck::HeightMismatch;
        if (cell.width() % moduleWidth)
            return CardSizeCheck::WidthMismatch;
    }
    return CardSizeCheck::Ok;
}

QString TempParamFilePath()
{
    return ResolveProgramPath(QStringLiteral("Temp/temp.pm"));
}

ScreenParaStore::ScreenParaStore(const ScreenParaLinks& links, View view) : m_links(links), m_view(std::move(view))
{}

bool ScreenParaStore::CheckSizes() const
{
    const CardSizeCheck check = CheckCardSizes(g_cardLayout, g_screenParams);
    if (check == CardSizeCheck::Ok)
        return true;
    // Message 1017 reports a height mismatch and 1016 a width mismatch, both under the same
    // caption.
    const int key = check == CardSizeCheck::HeightMismatch ? 1017 : 1016;
    m_links.Message(Text("DIALOG_SMARTSET", key), Text("DIALOG_SMARTSET", 1006), MB_OK | MB_ICONINFORMATION);
    return false;
}

bool ScreenParaStore::Store(int choice)
{
    switch (choice) {
    case kStoreChoiceNone:
        return true;
    case kStoreChoiceCascade:
        return StoreCascade();
    case kStoreChoiceAll:
        return StoreAll();
    default:
        // Any choice other than the three known values is refused without a message.
        return false;
    }
}

bool ScreenParaStore::StoreCascade()
{
    // Checked before taking the mutex so that a missing link is reported at once.
    if (!g_deviceHandle.load()) {
        m_links.Message(Text("DIALOG_VEXALO", 1001), LedVexalo(), MB_OK | MB_ICONERROR);
        return false;
    }
    bool ok = false;
    {
        std::lock_guard lock(g_deviceMutex);
        // The link may have gone while we waited for the mutex.
        if (CWinpcap* h = g_deviceHandle.load())
            ok = m_links.api->InitUplink(h, true);
    }
    if (!ok)
        m_links.Message(Text("D2EDE", 1022), LedVexalo(), MB_OK | MB_ICONERROR);
    return ok;
}

// Puts back the caption saved before the "(storing)" suffix was added, so every failure path
// leaves the original title.
bool ScreenParaStore::Fail(const QString& caption, const QString& text, const QString& boxCaption)
{
    m_view.setCaption(caption);
    m_view.setStatus(false, text);
    m_links.Message(text, boxCaption, MB_OK | MB_ICONERROR);
    return false;
}

bool ScreenParaStore::StoreAll()
{
    using namespace SettingKey;
    const QString caption = m_view.caption();
    const QString storing = Text("DIALOG_SCREENPARAM", 1006);
    m_view.setCaption(caption + QStringLiteral("   (") + storing + QStringLiteral(")"));
    m_view.setStatus(true, storing);
    // Optional; when bound, it lets the new caption and status be drawn before the blocking work
    // below.
    if (m_view.pumpMessages)
        m_view.pumpMessages();

    const QString temp = TempParamFilePath();
    // Creates the Temp folder first, since the save below needs it to exist.
    QDir().mkpath(QFileInfo(temp).absolutePath());
    const int width = ReadIniInt(kLed, kWidth, kSettingFile);
    const int height = ReadIniInt(kLed, kHeight, kSettingFile);
    if (!SaveScreenParamFile(temp.toStdString(), &g_screenParams, &g_cardLayout, width, height))
        return Fail(caption, Text("DIALOG_SAVESET", 1009), Text("DIALOG_SAVESET", 1008));
    QByteArray bytes;
    // The file size is limited to kMaxScreenParamFileSize when the bytes are read back.
    if (!ReadWholeFile(temp, bytes, qint64(kMaxScreenParamFileSize)))
        return Fail(caption, Text("DIALOG_SAVESET", 1007), Text("DIALOG_SAVESET", 1008));

    // A 0 reply from the main window ends the store before any connection is reopened.
    if (m_links.Main(WM_DEVICE_COMMAND, kStoreEverythingCode, 0) == 0)
        return Fail(caption, Text("DIALOG_VEXALO", 1003), LedVexalo());

    bool ok = false;
    {
        auto lock = ReopenConnection(*m_links.api, kParamFileTimeoutMs);
        // Without a connection on the adapter there is nothing to send the file over.
        if (CWinpcap* h = g_deviceHandle.load())
            ok = m_links.api->SaveParamFileToController(h, g_cardLayout.cells, g_cardLayout.rows * g_cardLayout.columns,
                                                        reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                        int(bytes.size()));
        // A second reopening with the shorter link timeout follows the send. Both returned objects
        // stay alive until the block ends.
        auto relink = ReopenConnection(*m_links.api, kLinkTimeoutMs);
    }
    if (!ok)
        return Fail(caption, Text("D2EDE", 1021), LedVexalo());
    return true;
}
