// Adapter listing, opening and closing a connection, and the export table of the library.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "tests/support/LinkFixture.h"

namespace {

// Runs nm -D --defined-only on the library and keeps the third field of each line whose type field
// is exactly T, meaning a defined global function. Lines that do not split into three fields are
// skipped. If the command cannot be started, the set comes back empty, and the test then reports
// every expected name as missing.
std::set<std::string> ExportedNames()
{
    std::set<std::string> names;
    const std::string cmd = std::string("nm -D --defined-only ") + VEXALO_PROGRAM_DIR + "/libQuendoDll.so";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        char addr[64], type[8], name[256];
        // The widths 63, 7 and 255 leave room for the terminator in each buffer.
        if (std::sscanf(line, "%63s %7s %255s", addr, type, name) == 3 && std::strcmp(type, "T") == 0)
            names.insert(name);
    }
    pclose(p);
    return names;
}

} // namespace

// The check runs both ways: every listed name must be defined, and every unmangled defined name
// must start with QN_.
TEST(DeviceLinkExports, EveryExportIsVisibleAndNothingElse)
{
    const std::set<std::string> expected = {"QN_GetEchernet",
                                            "QN_GetEchernetInfo",
                                            "QN_OPenCap",
                                            "QN_CloseCap",
                                            "QN_SetTimeout",
                                            "QN_SearchController",
                                            "QN_SearchLED",
                                            "QN_SendHeartBeat",
                                            "QN_SetScreenPara",
                                            "QN_SetScreenPara2",
                                            "QN_SetScreenParaById",
                                            "QN_SetScreenParaBroadcast",
                                            "QN_SetUplink",
                                            "QN_InitUplink",
                                            "QN_SetCoute",
                                            "QN_SendData",
                                            "QN_TestCmd",
                                            "QN_SetGamma",
                                            "QN_SetAll",
                                            "QN_InitScreenPara",
                                            "QN_RefrashScreenPara",
                                            "QN_SendBmp",
                                            "QN_SendBmp2",
                                            "QN_HardUpdate",
                                            "QN_HardUpdateFast",
                                            "QN_SaveParamFileToController",
                                            "QN_LoadParamFileFromController"};
    const std::set<std::string> names = ExportedNames();
    for (const auto& e : expected)
        EXPECT_TRUE(names.count(e)) << e << " is not exported";
    // A std::set merges a duplicate entry without complaint, so the size check catches a repeated
    // name as well as a dropped one.
    EXPECT_EQ(expected.size(), 27u) << "one name per ordinal";
    for (const auto& n : names) {
        // rfind with position 0 only matches at the start, which makes it a starts-with test.
        // Mangled names begin with _Z and are exempt.
        if (n.rfind("_Z", 0) != 0) { // C++ functions shared with the program are mangled
            EXPECT_EQ(n.rfind("QN_", 0), 0u) << n << " is exported but is not a QN_ export";
        }
    }
}

// Each export gets a null connection or an unknown adapter. The expected results show how each one
// refuses: a null handle, false, zero, or, for QN_SetTimeout, the passed value (321) returned
// unchanged.
TEST(DeviceLinkExports, NullAndUnknownArgumentsAreRefused)
{
    EXPECT_EQ(QN_OPenCap(nullptr, 100), nullptr);
    EXPECT_EQ(QN_OPenCap("no-such-adapter0", 100), nullptr);
    QN_CloseCap(nullptr);
    EXPECT_EQ(QN_SetTimeout(nullptr, 321), 321);
    EXPECT_FALSE(QN_SendHeartBeat(nullptr));
    EXPECT_FALSE(QN_InitUplink(nullptr, false));
    // The sentinel value 7 shows that the refused search leaves the caller's output untouched.
    uint16_t out[2] = {7, 7};
    EXPECT_FALSE(QN_SearchController(nullptr, 1, out));
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(QN_GetEchernet(nullptr), 0);

    uint8_t block[32] = {};
    // Even without a connection QN_TestCmd returns true and writes the command byte 0x5A into
    // block[13].
    EXPECT_TRUE(QN_TestCmd(nullptr, 0x5A, block, 0));
    EXPECT_EQ(block[13], 0x5A);
}

using ConnectionDeviceTest = LinkFixture;

TEST_F(ConnectionDeviceTest, ListsOnlyEthernetAdaptersWithEmptyDescriptions)
{
    AdapterInfo info[kQnMaxAdapters];
    // Filling with 0xCC marks untouched bytes. The second record must still hold it after a count
    // of 1, which shows nothing past the count was written.
    std::memset(info, 0xCC, sizeof info);
    ASSERT_EQ(QN_GetEchernet(info), 1); // the veth; loopback and pseudo-devices are left out
    EXPECT_STREQ(info[0].name, m_sim.Pair().HostInterface().c_str());
    EXPECT_STREQ(info[0].description, "");
    EXPECT_EQ(uint8_t(info[1].name[0]), 0xCC);

    AdapterInfoEx ex[kQnMaxAdapters];
    std::memset(ex, 0xCC, sizeof ex);
    ASSERT_EQ(QN_GetEchernetInfo(ex), 1);
    EXPECT_STREQ(ex[0].name, m_sim.Pair().HostInterface().c_str());
    // Every byte from the end of the name to the end of the field must be zero, not just the
    // terminator, so none of the 0xCC fill may survive.
    for (std::size_t i = m_sim.Pair().HostInterface().size(); i < sizeof ex[0].name; ++i)
        ASSERT_EQ(ex[0].name[i], 0) << "name field is zero-filled";
}

// Six veth pairs add twelve interfaces to the host namespace. The count must be clamped to
// kQnMaxAdapters, and the one spare record past that capacity must keep its 0xCC marker.
TEST_F(ConnectionDeviceTest, WritesNoMoreRecordsThanTheDocumentedCapacity)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(cardsim::RunIp({"-n", m_sim.Pair().HostNetns(), "link", "add", "xa" + std::to_string(i), "type",
                                    "veth", "peer", "name", "xb" + std::to_string(i)}));
    AdapterInfo info[kQnMaxAdapters + 1];
    std::memset(info, 0xCC, sizeof info);
    EXPECT_EQ(QN_GetEchernet(info), kQnMaxAdapters);
    EXPECT_EQ(uint8_t(info[kQnMaxAdapters].name[0]), 0xCC) << "record beyond the capacity was written";

    AdapterInfoEx ex[kQnMaxAdapters + 1];
    std::memset(ex, 0xCC, sizeof ex);
    EXPECT_EQ(QN_GetEchernetInfo(ex), kQnMaxAdapters);
    EXPECT_EQ(uint8_t(ex[kQnMaxAdapters].name[0]), 0xCC);
}

TEST_F(ConnectionDeviceTest, OpensAnAdapterNamedInOtherLetterCase)
{
    std::string upper = m_sim.Pair().HostInterface();
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // A second handle is opened beside the fixture's m_link. A controller search that succeeds
    // through it shows the upper-cased name found the adapter.
    CWinpcap* other = QN_OPenCap(upper.c_str(), 100);
    ASSERT_NE(other, nullptr);
    uint16_t out[2] = {};
    EXPECT_TRUE(QN_SearchController(other, 1, out));
    QN_CloseCap(other);
}
