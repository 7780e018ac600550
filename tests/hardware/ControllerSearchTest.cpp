// The controller search against the recording device fake: how far it probes, what it decides
// about the family and memory of the cascade, what it keeps of the adapter, the lines it shows,
// and that the device mutex is never held while messages are dispatched.
#include "hardware/ControllerSearch.h"

#include "hardware/OutputWindowMessages.h"
#include "hardware/SetupDialogMessages.h"
#include "platform/sys/ControllerModel.h"

#include "ScreenParamDialogTestSupport.h"

#include <map>

namespace {

using namespace SettingKey;

// The zeroed struct, and a copy of at most size - 1 characters, keep both strings terminated.
AdapterInfo Adapter(const char* name, const char* description)
{
    AdapterInfo a{};
    std::strncpy(a.name, name, sizeof a.name - 1);
    std::strncpy(a.description, description, sizeof a.description - 1);
    return a;
}

class ControllerSearchTest : public ScreenParaTest {
protected:
    void SetUp() override
    {
        ScreenParaTest::SetUp();
        // Each wait dispatches messages, so each one checks that the device mutex is free at that
        // moment.
        links.waitWithMessages = [](unsigned) { EXPECT_TRUE(DeviceMutexFree()) << "mutex held while dispatching"; };
        // Card numbers missing from cards get no answer, which the search treats as a miss.
        api.searchReply = [this](uint8_t card, uint16_t out[2]) {
            const auto it = cards.find(card);
            if (it == cards.end())
                return false;
            out[0] = 0x0203;                            // version 2.3
            out[1] = uint16_t(it->second | ('A' << 8)); // type code, revision 'A'
            return true;
        };
    }
    // Shown lines go to lines and adapter selections go to selected. SearchAll walks the adapters
    // with their list entries; SearchCurrent uses only the chosen index.
    void Run(bool all = false, int chosen = 0)
    {
        ControllerSearch search(links,
                                {[this](const QString& l) { lines << l; }, [this](int i) { selected.push_back(i); }});
        if (all)
            search.SearchAll(adapters, entries);
        else
            search.SearchCurrent(adapters, chosen);
    }
    // Card numbers probed, in call order.
    std::vector<int> Probes() const
    {
        std::vector<int> probes;
        for (const FakeCall& c : api.Snapshot())
            if (c.name == "SearchController")
                probes.push_back(c.arg);
        return probes;
    }
    // Adapter name and argument of each open, in call order.
    std::vector<std::pair<std::string, int>> Opens() const
    {
        std::vector<std::pair<std::string, int>> opens;
        for (const FakeCall& c : api.Snapshot())
            if (c.name == "OPenCap")
                opens.emplace_back(c.text, c.arg);
        return opens;
    }
    // Builds the expected line from the same answer the fixture's reply gives.
    QString CardLine(int found, int card, int typeCode) const
    {
        const uint16_t answer[2] = {0x0203, uint16_t(typeCode | ('A' << 8))};
        return SearchCardLine(found, card, answer);
    }

    std::map<int, int> cards; // card number -> type code
    // The adapter's description embeds the list entry "Fast Ethernet".
    std::vector<AdapterInfo> adapters = {Adapter("veth-a", "Network adapter 'Fast Ethernet ' on bus")};
    QStringList entries = {"Fast Ethernet"};
    QStringList lines;
    std::vector<int> selected;
};

TEST_F(ControllerSearchTest, FiveCardsInARowKeepTheLinkAndGiveAnEmptyLayoutOneCard)
{
    cards = {{1, 0x12}, {2, 0x12}, {3, 0x12}, {4, 0x12}, {5, 0x12}};
    Run();

    // The probe goes on past card 5 and stops after three numbers without an answer: 6, 7 and 8.
    EXPECT_EQ(Probes(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // After the cards are found the adapter is opened a second time with 200, and that link stays
    // open.
    EXPECT_EQ(Opens(), (std::vector<std::pair<std::string, int>>{{"veth-a", 50}, {"veth-a", 200}}));
    const auto names = Calls();
    EXPECT_EQ(names.front(), "OPenCap");
    EXPECT_EQ(names[1], "InitUplink");
    // The second call, InitUplink, is made without apply.
    EXPECT_FALSE(api.Snapshot()[1].apply);
    EXPECT_EQ(g_deviceHandle.load(), FakeDeviceApi::FakeHandle());

    QStringList expected = {Text("DIALOG_BASICSET", 1019)};
    for (int n = 1; n <= 5; ++n)
        expected << CardLine(n, n, 0x12);
    // The lines are the opening text, one line per card, the count and the closing text.
    expected << FormatLangText(Text("DIALOG_BASICSET", 1022), 5) << Text("DIALOG_BASICSET", 1025);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(expected[1], "1: card 1  K2 Vara-2GB  version 2.3-A");

    EXPECT_EQ(g_foundCardCount, 5);
    // Five cards of type 0x12 give family 2 and memory 2. These are kept both in the globals and
    // in the configuration, along with the adapter's name and index 0.
    EXPECT_EQ(g_controllerType.load(), 2);
    EXPECT_EQ(g_controllerMemory.load(), 2);
    EXPECT_EQ(Config(kConfig, kType), 2);
    EXPECT_EQ(Config(kConfig, kMemory), 2);
    EXPECT_STREQ(g_netName, "veth-a");
    EXPECT_EQ(ReadIniString(kConfig, kNetName, kSettingFile), "veth-a");
    EXPECT_EQ(Config(kConfig, kNetIndex), 0);

    // An empty layout is replaced by a single 128 x 128 card numbered 1, at row 1, column 1.
    ASSERT_EQ(g_cardLayout.rows * g_cardLayout.columns, 1);
    const CardCell& cell = g_cardLayout.cells[0];
    EXPECT_EQ(
        std::make_tuple(cell.number(), cell.width(), cell.height(), cell.x(), cell.y(), cell.row(), cell.column()),
        std::make_tuple(uint8_t(1), uint16_t(128), uint16_t(128), uint16_t(0), uint16_t(0), 1, 1));

    const QString opened = Text("DIALOG_BASICSET", 1019), done = Text("DIALOG_BASICSET", 1030);
    // The page receives the opened result, a reload of its pages and the done result, with wParam
    // values taken from what was sent. The output window's timers get 2, then 1.
    EXPECT_EQ(toScreenPara,
              (std::vector<SentMessage>{{WM_DEVICE_RESULT, toScreenPara[0].wParam, 1, opened},
                                        {WM_RELOAD_PAGES, 0, 0, {}},
                                        {WM_DEVICE_RESULT, toScreenPara[2].wParam, 1, done}}));
    EXPECT_EQ(toOutput, (std::vector<SentMessage>{{WM_OUTPUT_TIMERS, 2, 0, {}}, {WM_OUTPUT_TIMERS, 1, 0, {}}}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ControllerSearchTest, AGapIsSteppedOverAndAKeptLayoutStays)
{
    AssignCardLayout(g_cardLayout, 1, 3, nullptr);
    cards = {{1, 0}, {2, 0}, {4, 0}};
    Run();
    // Card 3 is missing but 4 answers, so the gap is stepped over. The misses at 5, 6 and 7 end
    // the probe.
    EXPECT_EQ(Probes(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(lines.mid(1, 3), (QStringList{CardLine(1, 1, 0), CardLine(2, 2, 0), CardLine(3, 4, 0)}));
    // The first family's cards show their model without a revision.
    EXPECT_EQ(lines[1], "1: card 1  K2-1GB  version 2.3");
    EXPECT_EQ(g_foundCardCount, 3);
    // A layout that was already set keeps its 1 x 3 shape.
    EXPECT_EQ(g_cardLayout.columns, 3);
    EXPECT_EQ(g_controllerType.load(), 1);
    EXPECT_EQ(g_controllerMemory.load(), 1);
}

TEST_F(ControllerSearchTest, FamilyAndMemoryOfTheCascade)
{
    struct Case {
        std::vector<int> types;
        int family, memory;
    } cases[] = {
        {{0x12, 0x14}, 2, 2},                                                         // same family: the smaller memory
        {{0x14, 0x12}, 2, 2},       {{0x22, 0x21, 0x23}, 3, 1}, {{0x12, 0x25}, 0, 0}, // mixed families
        {{0x12, 0x25, 0x12}, 0, 0},                                                   // stay mixed
        {{0xFF, 0}, 1, 1},
    };
    // Each card's type folds into the outcome. Cards of one family keep that family and the
    // smaller memory. A second family makes both 0, and a later card of the first family does not
    // undo that.
    for (const Case& c : cases) {
        SearchOutcome outcome;
        for (int t : c.types)
            FoldCardFamily(outcome, t);
        EXPECT_EQ(std::make_pair(outcome.family, outcome.memory), std::make_pair(c.family, c.memory)) << c.types[0];
    }
}

TEST_F(ControllerSearchTest, MixedFamiliesForgetTheAdapter)
{
    std::strcpy(g_netName, "old");
    WriteIniString(kConfig, kNetName, "old", kSettingFile);
    SetConfig(kConfig, kNetIndex, 3);
    cards = {{1, 0x12}, {2, 0x25}};
    Run();
    // Mixed families end with a blank line and two warnings. The link is closed, and the adapter
    // name and index are erased from the ini file, so reads return the default "gone". Type and
    // memory are stored as 0, and no cards are counted.
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{" ", Text("PUBLIC", 1000), Text("DIALOG_VEXALO", 1034)}));
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
    EXPECT_EQ(Opens().size(), 1u);
    EXPECT_EQ(Calls().back(), "CloseCap");
    EXPECT_STREQ(g_netName, "");
    EXPECT_EQ(ReadIniValue(kConfig, kNetName, "gone", kSettingFile), "gone");
    EXPECT_EQ(ReadIniValue(kConfig, kNetIndex, "gone", kSettingFile), "gone");
    EXPECT_EQ(Config(kConfig, kType), 0);
    EXPECT_EQ(Config(kConfig, kMemory), 0);
    EXPECT_EQ(g_foundCardCount, 0);
}

TEST_F(ControllerSearchTest, NoAnswerStoresNoFamilyButKeepsTheAdapter)
{
    std::strcpy(g_netName, "old");
    g_deviceHandle = FakeDeviceApi::FakeHandle(); // an open link is closed first
    Run();
    // Three misses from card 1 end the probe at once.
    EXPECT_EQ(Probes(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Calls().front(), "CloseCap");
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{" ", Text("DIALOG_BASICSET", 1023), Text("DIALOG_BASICSET", 1024)}));
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
    EXPECT_STREQ(g_netName, "old");
    // Type -1 is stored, the memory drops to 0, and the old adapter name stays.
    EXPECT_EQ(Config(kConfig, kType), -1);
    EXPECT_EQ(g_controllerType.load(), -1);
    EXPECT_EQ(g_controllerMemory.load(), 0);
}

TEST_F(ControllerSearchTest, RefusalsLeaveTheFamilyAlone)
{
    // The adapter cannot be opened.
    api.openResult = nullptr;
    Run();
    // A refused open gives only the opening and failure lines, an error box and no device results.
    // The output timers' last message has wParam 1, and the controller type keeps the 5 it had.
    EXPECT_EQ(lines, (QStringList{Text("DIALOG_BASICSET", 1019), Text("DIALOG_BASICSET", 1020)}));
    EXPECT_EQ(messages, QStringList{Box("DIALOG_BASICSET", 1020, "Led Vexalo", MB_OK | MB_ICONERROR)});
    EXPECT_TRUE(toScreenPara.empty());
    EXPECT_EQ(toOutput.back().wParam, 1u);
    EXPECT_EQ(g_controllerType.load(), 5);

    // No adapter at all, or none chosen.
    for (int chosen : {0, -1}) {
        if (chosen == 0)
            adapters.clear();
        else
            adapters = {Adapter("veth-a", "x")};
        lines.clear();
        messages.clear();
        api.calls.clear();
        Run(false, chosen);
        EXPECT_EQ(lines, QStringList{Text("DIALOG_BASICSET", 1018)});
        EXPECT_EQ(messages, QStringList{Box("DIALOG_BASICSET", 1018, "", MB_OK)});
        EXPECT_TRUE(Opens().empty());
    }
    EXPECT_EQ(g_controllerType.load(), 5);
}

TEST_F(ControllerSearchTest, CardLinesShowTheVariantLetterOnlyWhenThereIsOne)
{
    const struct {
        uint16_t type;
        const char* tail;
    } cases[] = {{0x12 | ('B' << 8), "version 2.3-B"}, {0x12, "version 2.3"}, {0x00 | ('B' << 8), "version 2.3"}};
    // The letter follows a dash only when the high byte is nonzero, and type 0 shows none even
    // with 'B'. A zero high byte adds no NUL character to the line.
    for (const auto& c : cases) {
        const uint16_t answer[2] = {0x0203, c.type};
        const QString line = SearchCardLine(1, 1, answer);
        EXPECT_TRUE(line.endsWith(QString::fromLatin1(c.tail))) << line.toStdString();
        EXPECT_FALSE(line.contains(QChar(0))) << line.toStdString();
    }
}

TEST_F(ControllerSearchTest, SearchAllStopsAtTheFirstAdapterWithCards)
{
    adapters = {Adapter("a0", "zero"), Adapter("a1", "one"), Adapter("a2", "two"), Adapter("a3", "three")};
    entries = {"zero", "one", "two", "three"};
    AssignCardLayout(g_cardLayout, 1, 2, nullptr);
    // Adapter 0 cannot be opened, adapter 1 has no cards, adapter 2 has two.
    api.during = [&](const FakeCall& c) {
        // The hook sees every recorded call, but only opens change anything. Each open sets the
        // result by adapter name.
        if (c.name != "OPenCap")
            return;
        api.openResult = c.text == "a0" ? nullptr : FakeDeviceApi::FakeHandle();
        if (c.text == "a2")
            cards = {{1, 0x21}, {2, 0x21}};
    };
    Run(true);

    // Adapters are selected one by one, and the walk stops at a2, so a3 is never tried.
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Opens(), (std::vector<std::pair<std::string, int>>{{"a0", 50}, {"a1", 50}, {"a2", 50}, {"a2", 200}}));
    // Each adapter gets a heading with its entry. a0's failed open gets its own line, and a1 shows
    // a count of 0. a2 shows its cards, the count 2 and the closing text.
    EXPECT_EQ(lines,
              (QStringList{Text("DIALOG_BASICSET", 1026) + "zero",
                           Text("DIALOG_BASICSET", 1027) + "zero" + Text("DIALOG_BASICSET", 1028),
                           Text("DIALOG_BASICSET", 1026) + "one", FormatLangText(Text("DIALOG_BASICSET", 1029), 0),
                           Text("DIALOG_BASICSET", 1026) + "two", CardLine(1, 1, 0x21), CardLine(2, 2, 0x21),
                           FormatLangText(Text("DIALOG_BASICSET", 1029), 2), Text("DIALOG_BASICSET", 1030)}));
    // The index of the adapter with cards is stored, and type 0x21 gives family 3.
    EXPECT_EQ(Config(kConfig, kNetIndex), 2);
    EXPECT_EQ(g_controllerType.load(), 3);
    EXPECT_EQ(g_foundCardCount, 2);
    EXPECT_TRUE(toScreenPara.empty()); // this search reports no device results
}

TEST_F(ControllerSearchTest, SearchAllWithoutCardsKeepsTheStoredFamily)
{
    adapters = {Adapter("a0", "zero"), Adapter("a1", "one")};
    entries = {"zero", "one"};
    SetConfig(kConfig, kType, 2);
    Run(true);
    // With no cards on any adapter, the log ends with the closing text, a blank line and the two
    // no-answer lines. The stored type 2 is kept and the link is closed.
    EXPECT_EQ(lines.mid(lines.size() - 4),
              (QStringList{Text("DIALOG_BASICSET", 1030), " ", Text("DIALOG_BASICSET", 1023),
                           Text("DIALOG_BASICSET", 1024)}));
    EXPECT_EQ(Config(kConfig, kType), 2);
    EXPECT_EQ(g_controllerType.load(), 5);
    EXPECT_EQ(g_deviceHandle.load(), nullptr);
}

} // namespace
