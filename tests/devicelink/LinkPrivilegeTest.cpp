// The raw link's privilege as a user who is not root holds it: CAP_NET_RAW permitted only is
// enough to open an adapter, it is effective only while the adapter is opened, a program
// started with more is cut back to it, and the opened socket does not pass to children.
#include "devicelink/PcapLayer.h"
#include "platform/privilege/LinkPrivilege.h"
#include "tests/support/DeviceTestGuard.h"
#include "tools/cardsim/NetnsPair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

constexpr uid_t kNobody = 65534;

bool Has(cap_value_t cap, cap_flag_t set)
{
    cap_t caps = cap_get_proc();
    cap_flag_value_t v = CAP_CLEAR;
    cap_get_flag(caps, cap, set, &v);
    cap_free(caps);
    return v == CAP_SET;
}

// Runs `body` in a child that has entered `netns` and become an unprivileged user holding the
// given permitted and effective capabilities; returns its exit status (0: all held, 100 and up:
// the child could not be set up).
int RunUnprivileged(const std::string& netns, std::initializer_list<cap_value_t> permitted,
                    std::initializer_list<cap_value_t> effective, const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        cardsim::NetnsPair::Enter in(netns);
        if (prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0 || setgroups(0, nullptr) != 0 ||
            setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(100);
        cap_t caps = cap_init();
        for (cap_value_t c : permitted)
            cap_set_flag(caps, CAP_PERMITTED, 1, &c, CAP_SET);
        for (cap_value_t c : effective)
            cap_set_flag(caps, CAP_EFFECTIVE, 1, &c, CAP_SET);
        if (cap_set_proc(caps) != 0)
            _exit(101);
        cap_free(caps);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Opens the adapter; 0 when it opened with CAP_NET_RAW effective neither before nor after and
// its socket close-on-exec, else which of these failed.
int OpenWithoutLastingPrivilege(const std::string& adapter)
{
    if (Has(CAP_NET_RAW, CAP_EFFECTIVE))
        return 1;
    std::string error;
    pcap_t* p = qn::OpenAdapterHandle(adapter.c_str(), error);
    if (!p)
        return 2;
    const int flags = fcntl(pcap_fileno(p), F_GETFD);
    pcap_close(p);
    if (Has(CAP_NET_RAW, CAP_EFFECTIVE))
        return 3;
    return (flags & FD_CLOEXEC) ? 0 : 4;
}

class LinkPrivilegeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Root also becomes another user with chosen capabilities.
        DEVICE_TEST_NEEDS_ROOT();
        m_pair = std::make_unique<cardsim::NetnsPair>();
    }
    std::unique_ptr<cardsim::NetnsPair> m_pair;
};

TEST_F(LinkPrivilegeDeviceTest, RawCapabilityPermittedOnlyOpensTheAdapterAndStaysLowered)
{
    const std::string adapter = m_pair->HostInterface();
    EXPECT_EQ(RunUnprivileged(m_pair->HostNetnsPath(), {CAP_NET_RAW}, {},
                              [&] { return OpenWithoutLastingPrivilege(adapter); }),
              0);
    // Without the capability the open fails (so the raise above is what opened it).
    EXPECT_EQ(RunUnprivileged(m_pair->HostNetnsPath(), {}, {}, [&] { return OpenWithoutLastingPrivilege(adapter); }),
              2);
}

TEST_F(LinkPrivilegeDeviceTest, StartUpCutsAWiderGrantBackToRawPermittedOnly)
{
    const std::string adapter = m_pair->HostInterface();
    const int status = RunUnprivileged(m_pair->HostNetnsPath(), {CAP_NET_RAW, CAP_NET_ADMIN, CAP_SYS_ADMIN},
                                       {CAP_NET_RAW, CAP_NET_ADMIN}, [&] {
                                           if (!vxpriv::KeepOnlyRawLinkPermitted())
                                               return 10;
                                           if (Has(CAP_NET_ADMIN, CAP_PERMITTED) || Has(CAP_SYS_ADMIN, CAP_PERMITTED))
                                               return 11;
                                           if (!vxpriv::RawLinkPermitted() || vxpriv::RawLinkEffective())
                                               return 12;
                                           return OpenWithoutLastingPrivilege(adapter);
                                       });
    EXPECT_EQ(status, 0);
}

TEST_F(LinkPrivilegeDeviceTest, ScopeRaisesOnlyWhatWasLoweredAndLeavesRootAsItIs)
{
    {
        vxpriv::RawLinkScope scope;
        EXPECT_FALSE(scope.Raised()); // root: already effective
    }
    EXPECT_TRUE(vxpriv::RawLinkEffective());
    EXPECT_TRUE(vxpriv::KeepOnlyRawLinkPermitted());
    EXPECT_TRUE(Has(CAP_SYS_ADMIN, CAP_EFFECTIVE)); // a root process keeps what root has

    const int status = RunUnprivileged(m_pair->HostNetnsPath(), {CAP_NET_RAW}, {}, [] {
        int code = 0;
        {
            vxpriv::RawLinkScope scope;
            if (!scope.Raised() || !vxpriv::RawLinkEffective())
                code = 20;
        }
        return code ? code : vxpriv::RawLinkEffective() ? 21 : 0;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
