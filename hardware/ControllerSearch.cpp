/*
 * Searches network adapters for controller cards and records what it finds. SearchCurrent probes
 * the selected adapter, and SearchAll tries each adapter until one answers. Both start with Begin,
 * which clears the search state, stops the output timers and closes any open device, and both
 * restart the timers at the end. Probe asks card numbers one by one and folds each answer's type
 * into a SearchOutcome. FinishAnswered then opens the adapter as the device handle and saves its
 * name and index, while StoreFamily records the family and memory.
 */
#include "hardware/ControllerSearch.h"

#include "hardware/BasicSetValues.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/DeviceLink.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/ScreenParamDialogState.h"
#include "hardware/SetupDialogMessages.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/sys/ControllerModel.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr char kSection[] = "DIALOG_BASICSET";
// A short timeout for probing, and a longer one for the handle kept after a successful search.
constexpr int kSearchTimeoutMs = 50;
constexpr int kLinkTimeoutMs = 200;
constexpr int kLastCard = 254;
// The search stops after three unanswered numbers in a row, and any answer resets the count. With
// cards 1, 2 and 5, card 5 is still found; with cards 1, 2 and 6, numbers 3..5 miss and 6 is never
// asked.
constexpr int kMissesToStop = 3;

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}
QString Text(const char* section, int key)
{
    return LoadLangText(g_langText, section, key);
}

QByteArray AdapterName(const AdapterInfo& a)
{
    // The name field may lack a terminator, so qstrnlen limits the length to the field's size.
    return QByteArray(a.name, qsizetype(qstrnlen(a.name, sizeof a.name)));
}

} // namespace

// A family of -1 means nothing has been folded yet, and 0 means mixed families. A later card of
// the same family keeps the smaller memory, so memories 2 then 1 give 1. A different family sets
// both values to 0, which then stay 0 because only families above 0 are updated.
void FoldCardFamily(SearchOutcome& outcome, int typeCode)
{
    const int family = ControllerFamilyOf(typeCode);
    if (outcome.family == -1) {
        outcome.family = family;
        outcome.memory = GetControllerMemoryGB(typeCode);
    } else if (outcome.family > 0) {
        if (family != outcome.family) {
            outcome.family = 0;
            outcome.memory = 0;
        } else {
            outcome.memory = std::min(outcome.memory, GetControllerMemoryGB(typeCode));
        }
    }
}

QString SearchCardLine(int found, int card, const uint16_t answer[2])
{
    // Each answer word carries two bytes: the low and high version bytes, then the type code and
    // the variant byte.
    const int version0 = answer[0] & 0xFF, version1 = answer[0] >> 8;
    const int typeCode = answer[1] & 0xFF, suffix = answer[1] >> 8;
    // Type 0 or 255 is shown with the fixed model name and never gets a variant letter.
    const bool first = typeCode == 0 || typeCode == 255;
    const QString model = first ? QStringLiteral("K2-1GB") : GetControllerModelName(typeCode);
    QString line = FormatLangText(LoadLangText(g_langText, "PUBLIC", 1003), {found, card, model, version1, version0});
    // The variant letter; a card without one (byte 0) shows none.
    if (!first && uint8_t(suffix) != 0)
        line += QStringLiteral("-") + QChar(char16_t(uint8_t(suffix)));
    return line;
}

ControllerSearch::ControllerSearch(const ScreenParaLinks& links, View view) : m_links(links), m_view(std::move(view))
{}

void ControllerSearch::Line(const QString& text) const
{
    if (m_view.addLine)
        m_view.addLine(text);
}

void ControllerSearch::Report(int key) const
{
    const QString text = Text(key);
    // The text is passed by address in the WPARAM and lives only until Report returns.
    m_links.ScreenPara(WM_DEVICE_RESULT, reinterpret_cast<WPARAM>(&text), 1);
}

bool ControllerSearch::Begin(bool haveAdapter)
{
    // The adapter name and the found count are cleared first, so a search that fails leaves
    // neither from an earlier run.
    std::memset(g_searchAdapterName, 0, sizeof g_searchAdapterName);
    g_foundCardCount = 0;
    m_links.Output(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_NONE, 0);
    if (g_deviceHandle.load())
        CloseConnection(*m_links.api);
    if (haveAdapter)
        return true;
    Line(Text(1018));
    // With no adapter the caller returns at once, so the timers stopped above are restarted here.
    m_links.Message(Text(1018), QString(), MB_OK);
    m_links.Output(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_ALL, 0);
    return false;
}

CWinpcap* ControllerSearch::Open(const AdapterInfo& adapter)
{
    std::lock_guard lock(g_deviceMutex);
    return m_links.api->OPenCap(AdapterName(adapter).constData(), kSearchTimeoutMs);
}

void ControllerSearch::Close(CWinpcap* h)
{
    std::lock_guard lock(g_deviceMutex);
    m_links.api->CloseCap(h);
}

SearchOutcome ControllerSearch::Probe(CWinpcap* h)
{
    DeviceApi& api = *m_links.api;
    {
        std::lock_guard lock(g_deviceMutex);
        api.InitUplink(h, false);
    }
    // The 10 ms wait after InitUplink runs with the lock released.
    m_links.Wait(10);
    SearchOutcome outcome;
    int misses = 0;
    for (int card = 1; card <= kLastCard; ++card) {
        uint16_t answer[2] = {0, 0};
        bool answered;
        {
            std::lock_guard lock(g_deviceMutex);
            // The lock is taken per request and released during Wait and Sleep, so other users of
            // the device can run between cards.
            answered = api.SearchController(h, uint8_t(card), answer);
        }
        if (answered) {
            ++outcome.found;
            misses = 0;
            FoldCardFamily(outcome, answer[1] & 0xFF);
            Line(SearchCardLine(outcome.found, card, answer));
            m_links.Wait(1);
        } else if (++misses == kMissesToStop) {
            break;
        }
        {
            std::lock_guard lock(g_deviceMutex);
            // The heartbeat follows every number, answered or not, except the third miss in a row,
            // which breaks out first.
            api.SendHeartBeat(h);
        }
        m_links.Sleep(10);
    }
    return outcome;
}

void ControllerSearch::NoAnswerLines()
{
    Line(QStringLiteral(" "));
    Line(Text(1023));
    Line(Text(1024));
}

void ControllerSearch::FinishAnswered(const SearchOutcome& outcome, const AdapterInfo& adapter, int index)
{
    using namespace SettingKey;
    // Mixed families: the stored adapter name and index are forgotten, no device handle is opened
    // and g_foundCardCount stays 0; the callers still store family 0 and memory 0.
    if (outcome.family == 0) {
        Line(QStringLiteral(" "));
        Line(Text("PUBLIC", 1000));
        Line(Text("DIALOG_VEXALO", 1034));
        std::memset(g_netName, 0, sizeof g_netName);
        DeleteIniKey(kConfig, kNetName, kSettingFile);
        DeleteIniKey(kConfig, kNetIndex, kSettingFile);
        return;
    }
    const QByteArray name = AdapterName(adapter);
    bool reload = false;
    {
        std::lock_guard lock(g_deviceMutex);
        g_deviceHandle = m_links.api->OPenCap(name.constData(), kLinkTimeoutMs);
        // A layout with no columns gets one 128 x 128 card numbered 1 at row 1, column 1. The
        // pages are reloaded only after the lock is released.
        if (g_cardLayout.columns == 0) {
            Line(Text(1025));
            CardCell cell{};
            cell.setNumber(1);
            cell.setWidth(128);
            cell.setHeight(128);
            cell.setRow(1);
            cell.setColumn(1);
            AssignCardLayout(g_cardLayout, 1, 1, &cell);
            reload = true;
        }
    }
    if (reload)
        m_links.ScreenPara(WM_RELOAD_PAGES, 0, 0);
    std::memset(g_netName, 0, sizeof g_netName);
    // At most size - 1 bytes are copied, so the memset above leaves a terminator.
    std::memcpy(g_netName, name.constData(), std::min<std::size_t>(std::size_t(name.size()), sizeof g_netName - 1));
    WriteIniString(kConfig, kNetName, QString::fromLocal8Bit(name), kSettingFile);
    WriteIniInt(kConfig, kNetIndex, index, kSettingFile);
    g_foundCardCount = outcome.found;
}

void ControllerSearch::StoreFamily(const SearchOutcome& outcome)
{
    using namespace SettingKey;
    g_controllerType = outcome.family;
    g_controllerMemory = outcome.memory;
    WriteIniInt(kConfig, kType, outcome.family, kSettingFile);
    WriteIniInt(kConfig, kMemory, outcome.memory, kSettingFile);
}

void ControllerSearch::SearchCurrent(const std::vector<AdapterInfo>& adapters, int chosen)
{
    // A list without a selection picks no adapter: searched like an empty list.
    const bool valid = chosen >= 0 && std::size_t(chosen) < adapters.size();
    if (!Begin(valid))
        return;
    Line(Text(1019));
    // Reached only when the index is valid, because Begin returns false otherwise.
    const AdapterInfo& adapter = adapters[std::size_t(chosen)];
    CWinpcap* h = Open(adapter);
    if (!h) {
        Line(Text(1020));
        m_links.Message(Text(1020), QString::fromLatin1(kLedVexaloSearchCaption), MB_OK | MB_ICONERROR);
        m_links.Output(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_ALL, 0);
        return;
    }
    Report(1019);
    const SearchOutcome outcome = Probe(h);
    Line(FormatLangText(Text(1022), outcome.found));
    Close(h);
    if (outcome.found == 0)
        NoAnswerLines();
    else
        FinishAnswered(outcome, adapter, chosen);
    // This runs after either branch, so the settings always get this search's family and memory,
    // even when no card answered.
    StoreFamily(outcome);
    Report(1030);
    m_links.Output(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_ALL, 0);
}

void ControllerSearch::SearchAll(const std::vector<AdapterInfo>& adapters, const QStringList& entries)
{
    if (!Begin(!adapters.empty()))
        return;
    bool answered = false;
    for (std::size_t i = 0; i < adapters.size() && !answered; ++i) {
        // The entry list may be shorter than the adapter list; a missing entry gives an empty
        // text.
        const QString entry = qsizetype(i) < entries.size() ? entries[qsizetype(i)] : QString();
        if (m_view.selectAdapter)
            m_view.selectAdapter(int(i));
        Line(Text(1026) + entry);
        CWinpcap* h = Open(adapters[i]);
        if (!h) {
            Line(Text(1027) + entry + Text(1028));
            // A failed open is followed by a 100 ms wait before the next adapter.
            m_links.Wait(100);
            continue;
        }
        const SearchOutcome outcome = Probe(h);
        Line(FormatLangText(Text(1029), outcome.found));
        Close(h);
        // Only the first adapter with answers is stored; adapters with no answers leave the stored
        // family and memory unchanged, unlike SearchCurrent.
        if (outcome.found == 0)
            continue;
        FinishAnswered(outcome, adapters[i], int(i));
        StoreFamily(outcome);
        answered = true;
    }
    Line(Text(1030));
    if (!answered)
        NoAnswerLines();
    m_links.Output(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_ALL, 0);
}
