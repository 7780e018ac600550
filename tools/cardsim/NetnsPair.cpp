/*
 * Builds and removes the namespace pair by running iproute2's ip once for each step, and moves a
 * thread between namespaces with setns. The constructor first sweeps namespaces left by dead
 * processes, then names the new pair from the process id and a per-process counter, which is the
 * layout SweepOrphans reads back. Enter keeps a handle on the thread's current namespace before
 * joining the target, and its destructor returns the thread there.
 */
#include "tools/cardsim/NetnsPair.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace cardsim {
namespace {

constexpr const char* kPrefix = "vxdl";

const char* IpPath()
{
    // Takes the first executable candidate; a bare "ip" is left for posix_spawnp to find on PATH.
    for (const char* p : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
        if (::access(p, X_OK) == 0)
            return p;
    return "ip";
}

// Removes namespaces of ours whose process is gone.
void SweepOrphans()
{
    DIR* d = ::opendir("/run/netns");
    if (!d)
        return;
    std::vector<std::string> dead;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind(kPrefix, 0) != 0 || name.size() < 6)
            continue;
        // Names are "vxdl", then h or c, then the pid, so the pid starts at index 5: "vxdlh1234_0"
        // gives 1234, and strtol stops at the underscore.
        const long pid = std::strtol(name.c_str() + 5, nullptr, 10); // after "vxdl" + h/c
        // Signal 0 only probes for the process; only ESRCH counts as gone, so a process we may not
        // signal (EPERM) keeps its namespaces.
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            dead.push_back(name);
    }
    ::closedir(d);
    for (const auto& name : dead)
        RunIp({"netns", "del", name});
}

} // namespace

bool RunIp(std::initializer_list<std::string> args)
{
    std::vector<std::string> storage{"ip"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Only standard output is silenced; ip's error messages still reach standard error.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, IpPath(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return false;
    int status = 0;
    // Retries only when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

NetnsPair::NetnsPair()
{
    static std::atomic<unsigned> counter{0};
    SweepOrphans();
    const unsigned n = counter++;
    const long pid = long(::getpid());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%sh%ld_%u", kPrefix, pid, n);
    m_hostNs = buf;
    std::snprintf(buf, sizeof buf, "%sc%ld_%u", kPrefix, pid, n);
    m_cardNs = buf;
    // Interface names hold at most 15 characters.
    std::snprintf(buf, sizeof buf, "vh%lx_%x", pid, n);
    m_hostIf = buf;
    std::snprintf(buf, sizeof buf, "vc%lx_%x", pid, n);
    m_cardIf = buf;

    const bool ok = RunIp({"netns", "add", m_hostNs}) && RunIp({"netns", "add", m_cardNs}) &&
        RunIp({"link", "add", m_hostIf, "netns", m_hostNs, "type", "veth", "peer", "name", m_cardIf, "netns",
               m_cardNs}) &&
        RunIp({"-n", m_hostNs, "link", "set", m_hostIf, "up"}) &&
        RunIp({"-n", m_cardNs, "link", "set", m_cardIf, "up"});
    if (!ok) {
        // Both deletes run whichever step failed, and their results are ignored.
        RunIp({"netns", "del", m_hostNs});
        RunIp({"netns", "del", m_cardNs});
        throw std::runtime_error("cannot make network namespaces " + m_hostNs + ", " + m_cardNs +
                                 " with a veth pair (needs root and iproute2)");
    }
}

NetnsPair::~NetnsPair()
{
    RunIp({"netns", "del", m_hostNs});
    RunIp({"netns", "del", m_cardNs});
}

NetnsPair::Enter::Enter(const std::string& netnsPath)
{
    // thread-self is used because setns moves only the calling thread.
    m_previous = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int fd = ::open(netnsPath.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && m_previous >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok) {
        if (m_previous >= 0)
            ::close(m_previous);
        m_previous = -1;
        throw std::runtime_error("cannot enter network namespace " + netnsPath);
    }
}

NetnsPair::Enter::~Enter()
{
    if (m_previous >= 0) {
        ::setns(m_previous, CLONE_NEWNET);
        ::close(m_previous);
    }
}

} // namespace cardsim
