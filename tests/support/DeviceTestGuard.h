// Device tests make network namespaces joined by a veth pair (for simulated cards, or to try
// the link's privileges), which needs root. Their test suites are named "...DeviceTest": CTest
// labels them `device` by that name (vx_test in cmake/Vexalo.cmake), so a developer who is not
// root runs `ctest -LE device`, and a run that includes them without root shows them skipped,
// not failed. As root (CI) they run.
//
// DEVICE_TEST_NEEDS_ROOT() goes first in the fixture's SetUp (or the test's body), before any
// namespace is made. It also fails a test whose suite name would not get the label.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include <unistd.h>

namespace devicetest {

constexpr std::string_view kSuiteSuffix = "DeviceTest";

// Why the running test cannot run here, or null when it can.
inline const char* WhyItCannotRun()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string_view suite = info ? info->test_suite_name() : "";
    if (!suite.ends_with(kSuiteSuffix))
        ADD_FAILURE() << "the suite " << suite << " makes network namespaces: its name must end in " << kSuiteSuffix
                      << " so that CTest labels it device";
    return geteuid() == 0 ? nullptr
                          : "needs root: makes network namespaces with a veth pair (ctest -LE device leaves it out)";
}

} // namespace devicetest

#define DEVICE_TEST_NEEDS_ROOT()                                                                                       \
    do {                                                                                                               \
        if (const char* why = ::devicetest::WhyItCannotRun())                                                          \
            GTEST_SKIP() << why;                                                                                       \
    } while (false)
