// The environment of a start in secure mode: the variables naming folders of loadable code go,
// the rest stays, and an ordinary start keeps everything.
#include "platform/privilege/SecureEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The names that must be removed in secure mode; SetUp gives each one a planted path.
constexpr const char* kCodeFolders[] = {"QT_PLUGIN_PATH",
                                        "QT_QPA_PLATFORM_PLUGIN_PATH",
                                        "QML2_IMPORT_PATH",
                                        "GST_PLUGIN_PATH",
                                        "GST_PLUGIN_SYSTEM_PATH_1_0",
                                        "GIO_EXTRA_MODULES",
                                        "LIBVA_DRIVERS_PATH",
                                        "OPENSSL_MODULES"};
// The names that must survive. SetUp sets only the ones that are missing and records them in
// m_set, so TearDown leaves the runner's own values alone.
constexpr const char* kKept[] = {"QT_QPA_PLATFORM", "HOME", "VEXALO_HOME", "DISPLAY"};

class SecureEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* v : kCodeFolders)
            setenv(v, "/tmp/planted", 1);
        for (const char* v : kKept)
            if (!std::getenv(v))
                setenv(v, "kept", 1), m_set.push_back(v);
    }
    void TearDown() override
    {
        for (const char* v : kCodeFolders)
            unsetenv(v);
        for (const char* v : m_set)
            unsetenv(v);
    }
    std::vector<const char*> m_set;
};

TEST_F(SecureEnvironmentTest, SecureModeDropsCodeFoldersOnly)
{
    // In an ordinary start nothing is removed, and the call returns a count of 0.
    EXPECT_EQ(vxpriv::DropCodePathVariables(false), 0);
    for (const char* v : kCodeFolders)
        EXPECT_NE(std::getenv(v), nullptr) << v;

    // The return value counts the removed variables: all 8 here, since SetUp set every one.
    EXPECT_EQ(vxpriv::DropCodePathVariables(true), int(std::size(kCodeFolders)));
    for (const char* v : kCodeFolders)
        EXPECT_EQ(std::getenv(v), nullptr) << v;
    for (const char* v : kKept)
        EXPECT_NE(std::getenv(v), nullptr) << v;
}

TEST_F(SecureEnvironmentTest, EveryListedNameIsDroppedAndATestRunIsNotSecure)
{
    // This loop walks the library's own list, so it also covers names that kCodeFolders lacks.
    for (const char* v : vxpriv::CodePathVariables())
        setenv(v, "/tmp/planted", 1);
    vxpriv::DropCodePathVariables(true);
    for (const char* v : vxpriv::CodePathVariables())
        EXPECT_EQ(std::getenv(v), nullptr) << v;
    // A plain test run is not in secure mode, so removal happened only because true was passed.
    EXPECT_FALSE(vxpriv::InSecureMode());
}

} // namespace
