// The staged Vexalo as a user who is not root starts it with the capability scripts/run grants:
// a copy of the binary gets cap_net_raw+p, and the test starts it as "nobody" on the offscreen
// platform inside the host end of a veth pair, with a program folder of its own that names that
// adapter. Once the adapter is open the test reads the process from /proc: CAP_NET_RAW
// permitted but not effective, nothing else held, the packet sockets close-on-exec, the start
// in secure mode with no plugin folder of the environment searched, and the single-instance
// lock in the user's own private folder.
#include "hardware/ScreenParamFile.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/DeviceTestGuard.h"
#include "tools/cardsim/NetnsPair.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uid_t kUser = 65534;  // nobody
constexpr gid_t kGroup = 65534; // nogroup
constexpr int kNetRaw = 13, kNetAdmin = 12;
constexpr char kLockFolder[] = "/tmp/vexalo-65534";

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `body` as the test user in a child; true when it returned true.
template <class F>
bool AsUser(F body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kGroup) != 0 || setuid(kUser) != 0)
            _exit(2);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ChownTree(const QString& path)
{
    if (::lchown(QFile::encodeName(path).constData(), kUser, kGroup) != 0)
        return false;
    if (!QFileInfo(path).isDir())
        return true;
    for (const QFileInfo& fi : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!ChownTree(fi.filePath()))
            return false;
    return true;
}

// The first folder on the way to `path` (itself included) that others may not pass, or empty.
std::string ClosedAncestor(const std::string& path)
{
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string at = path.substr(0, end);
        struct stat st {};
        if (::stat(at.c_str(), &st) != 0)
            return {};
        if (!(st.st_mode & S_IXOTH))
            return at;
        if (end == std::string::npos)
            return {};
    }
}

// In a child that is still root: when the build tree lies in a folder others may not pass (a
// checkout under /root), gives the child a mount namespace of its own where that folder is an
// open empty one holding only the program folder and the folder of the copy, bound from the
// real ones through `holds` (empty folders made beforehand). Only the child sees this.
bool OpenTheWayFor(const std::string& closed, const std::vector<std::string>& dirs,
                   const std::vector<std::string>& holds)
{
    if (closed.empty())
        return true;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    for (std::size_t i = 0; i < dirs.size(); ++i)
        if (::mount(dirs[i].c_str(), holds[i].c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            return false;
    if (::mount("tmpfs", closed.c_str(), "tmpfs", 0, "mode=0755") != 0)
        return false;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        for (std::size_t at = closed.size() + 1; at <= dirs[i].size(); ++at)
            if (at == dirs[i].size() || dirs[i][at] == '/')
                ::mkdir(dirs[i].substr(0, at).c_str(), 0755);
        if (::mount(holds[i].c_str(), dirs[i].c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            return false;
    }
    return true;
}

// The value of a "Name:\t<hex>" line of /proc/<pid>/status.
unsigned long long StatusHex(const QByteArray& status, const char* name)
{
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(QByteArray(name) + ':'))
            return line.mid(int(std::strlen(name)) + 1).trimmed().toULongLong(nullptr, 16);
    return ~0ull;
}

// The descriptors of `pid` that are packet sockets, with their fdinfo flags.
std::vector<std::pair<int, unsigned>> PacketSockets(pid_t pid)
{
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    std::set<QByteArray> inodes;
    const QList<QByteArray> lines = Read(proc + "/net/packet").split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cols = lines[i].simplified().split(' ');
        if (cols.size() >= 9)
            inodes.insert(cols[8]);
    }
    std::vector<std::pair<int, unsigned>> out;
    for (const QFileInfo& fd : QDir(proc + "/fd").entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[128] = {};
        const ssize_t n = ::readlink(QFile::encodeName(fd.filePath()).constData(), target, sizeof target - 1);
        const QByteArray t(target, n > 0 ? int(n) : 0);
        if (!t.startsWith("socket:[") || !inodes.count(t.mid(8, t.size() - 9)))
            continue;
        unsigned flags = 0;
        for (const QByteArray& line : Read(proc + "/fdinfo/" + fd.fileName()).split('\n'))
            if (line.startsWith("flags:"))
                flags = line.mid(6).trimmed().toUInt(nullptr, 8);
        out.emplace_back(fd.fileName().toInt(), flags);
    }
    return out;
}

// AT_SECURE of the process's auxiliary vector.
unsigned long long AtSecure(pid_t pid)
{
    const QByteArray auxv = Read(QStringLiteral("/proc/%1/auxv").arg(pid));
    for (qsizetype at = 0; at + 16 <= auxv.size(); at += 16) {
        Elf64_auxv_t e{};
        std::memcpy(&e, auxv.constData() + at, sizeof e);
        if (e.a_type == AT_SECURE)
            return e.a_un.a_val;
    }
    return ~0ull;
}

class PrivilegeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Root also grants the file capability and starts the program as another user.
        DEVICE_TEST_NEEDS_ROOT();
        m_pair = std::make_unique<cardsim::NetnsPair>();
        ASSERT_TRUE(m_exeDir.isValid() && m_home.isValid() && m_tmp.isValid() && m_planted.isValid());
        m_lockFolderWasThere = QFileInfo::exists(QString::fromLatin1(kLockFolder));
        // In secure mode the loader finds the program's libraries only by the full path in the
        // run path: the build tree must be open to the user (see OpenTheWayFor).
        m_closed = ClosedAncestor(VEXALO_PROGRAM_DIR);
        const QByteArray staged = VEXALO_PROGRAM_DIR "/libQuendoDll.so";
        if (m_closed.empty()) {
            ASSERT_TRUE(AsUser([&] { return ::access(staged.constData(), R_OK) == 0; }))
                << "the build folder " VEXALO_PROGRAM_DIR " cannot be read by uid 65534";
        }
        for (const char* hold : {"program", "copy"}) {
            m_holds.push_back(m_holdDir.filePath(hold).toStdString());
            ASSERT_TRUE(QDir().mkpath(m_holdDir.filePath(hold)));
        }

        // The copy that carries the grant: mode 0750, executable by its group only.
        m_exe = m_exeDir.filePath("Vexalo");
        ::chmod(QFile::encodeName(m_exeDir.path()).constData(), 0755);
        ASSERT_TRUE(QFile::copy(VEXALO_PROGRAM_DIR "/Vexalo", m_exe));
        const QByteArray exe = QFile::encodeName(m_exe);
        ASSERT_EQ(::chown(exe.constData(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(exe.constData(), 0750), 0);
        cap_t grant = cap_from_text("cap_net_raw+p");
        ASSERT_EQ(cap_set_file(exe.constData(), grant), 0) << "setcap failed: " << std::strerror(errno);
        cap_free(grant);

        // The program folder: the delivered one, with settings that open the host end of the pair.
        ASSERT_TRUE(CopyDeliveredFolder(m_home.path()));
        ScreenParams params{};
        params.setU8(vx::sp::kTileWidth, 32);
        params.setU8(vx::sp::kTileHeight, 16);
        params.setU16(vx::sp::kCardDataWidth, 128);
        params.setU16(vx::sp::kCardDataHeight, 128);
        CardCell cell{};
        cell.setNumber(1);
        cell.setWidth(128);
        cell.setHeight(128);
        const CardLayout layout{1, 1, &cell};
        const std::vector<uint8_t> pm = SerializeScreenParamFile(params, layout, nullptr, 0, u"", 128, 128);
        ASSERT_TRUE(QDir().mkpath(m_home.filePath("config")));
        QFile pmFile(m_home.filePath("config/screen.pm"));
        ASSERT_TRUE(pmFile.open(QIODevice::WriteOnly));
        pmFile.write(reinterpret_cast<const char*>(pm.data()), qint64(pm.size()));
        pmFile.close();
        QFile settings(m_home.filePath("Setting.cfg"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[CONFIG]\r\nCurrentConfigFile=" + m_home.filePath("config/screen.pm").toLocal8Bit() +
                       "\r\nNetName=" + QByteArray::fromStdString(m_pair->HostInterface()) +
                       "\r\n[LED]\r\nLeft=0\r\nTop=0\r\nWidth=128\r\nHeight=128\r\n");
        settings.close();
        ASSERT_TRUE(ChownTree(m_home.path()));
        ASSERT_EQ(::chmod(QFile::encodeName(m_tmp.path()).constData(), 0755), 0);
        ASSERT_TRUE(QDir().mkpath(m_planted.filePath("platforms")));
    }

    void TearDown() override
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 100 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (::waitpid(m_pid, &status, WNOHANG) == 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
        }
        if (!m_lockFolderWasThere)
            QDir(QString::fromLatin1(kLockFolder)).removeRecursively();
        if (HasFailure())
            std::fprintf(stderr, "Vexalo said:\n%s\n", Read(m_log).right(4000).constData());
    }

    // Starts the copy as the test user in the host namespace, its standard error in m_log.
    void Start()
    {
        const std::vector<std::string> env = {
            "VEXALO_HOME=" + m_home.path().toStdString(),
            "HOME=" + m_home.path().toStdString(),
            "QT_QPA_PLATFORM=offscreen",
            "LC_ALL=C.UTF-8",
            // Folders of code a secure start must not search; the plugin loader says what it
            // searches.
            "QT_DEBUG_PLUGINS=1",
            "QT_PLUGIN_PATH=" + m_planted.path().toStdString(),
            "QT_QPA_PLATFORM_PLUGIN_PATH=" + m_planted.filePath("platforms").toStdString(),
        };
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const QByteArray exe = QFile::encodeName(m_exe);
        char* argv[] = {const_cast<char*>(exe.constData()), nullptr};
        m_log = m_tmp.filePath("vexalo.log");
        const int out = ::open(QFile::encodeName(m_log).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(out, 0);
        const std::string netns = m_pair->HostNetnsPath();
        const std::vector<std::string> dirs = {VEXALO_PROGRAM_DIR, m_exeDir.path().toStdString()};
        m_pid = fork();
        if (m_pid == 0) {
            const int ns = ::open(netns.c_str(), O_RDONLY);
            if (!OpenTheWayFor(m_closed, dirs, m_holds))
                _exit(119);
            if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 ||
                ::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0)
                _exit(120);
            ::execve(argv[0], argv, envp.data());
            _exit(121);
        }
        ::close(out);
        ASSERT_GT(m_pid, 0);
    }

    // Waits until the program has opened the adapter (its capture and send sockets exist, and
    // the opening is over: the sockets are close-on-exec and no thread holds the capability
    // effective), or has ended, or a minute has passed; returns the packet sockets then.
    std::vector<std::pair<int, unsigned>> WaitForAdapter()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::vector<std::pair<int, unsigned>> sockets;
        while (std::chrono::steady_clock::now() < end) {
            sockets = PacketSockets(m_pid);
            bool settled = sockets.size() >= 2 && EffectiveNowhere();
            for (const auto& s : sockets)
                settled = settled && (s.second & O_CLOEXEC);
            int status = 0;
            if (settled || ::waitpid(m_pid, &status, WNOHANG) != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return sockets;
    }

    // Whether no thread of the program has a capability effective.
    bool EffectiveNowhere() const
    {
        for (const QFileInfo& task :
             QDir(QStringLiteral("/proc/%1/task").arg(m_pid)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (StatusHex(Read(task.filePath() + "/status"), "CapEff") != 0)
                return false;
        return true;
    }

    std::unique_ptr<cardsim::NetnsPair> m_pair;
    QTemporaryDir m_exeDir{QStringLiteral(VEXALO_TEST_BIN_DIR "/privilege-XXXXXX")};
    QTemporaryDir m_home, m_tmp, m_planted; // m_tmp holds the program's output
    QTemporaryDir m_holdDir;
    std::string m_closed;
    std::vector<std::string> m_holds;
    QString m_exe, m_log;
    pid_t m_pid = -1;
    bool m_lockFolderWasThere = true;
};

TEST_F(PrivilegeDeviceTest, StagedProgramHoldsRawLinkPermittedOnlyAndItsSocketsCloseOnExec)
{
    Start();
    const auto sockets = WaitForAdapter();
    ASSERT_EQ(sockets.size(), 2u) << "the adapter was not opened (capture and send handles)";
    for (const auto& [fd, flags] : sockets)
        EXPECT_TRUE(flags & O_CLOEXEC) << "descriptor " << fd << " flags " << std::oct << flags;

    const QByteArray status = Read(QStringLiteral("/proc/%1/status").arg(m_pid));
    EXPECT_EQ(StatusHex(status, "CapPrm"), 1ull << kNetRaw) << status.constData();
    EXPECT_EQ(StatusHex(status, "CapEff"), 0ull);
    EXPECT_EQ(StatusHex(status, "CapInh"), 0ull);
    EXPECT_EQ(StatusHex(status, "CapAmb"), 0ull);
    EXPECT_FALSE(StatusHex(status, "CapPrm") & (1ull << kNetAdmin));
    EXPECT_TRUE(EffectiveNowhere()) << "a thread holds a capability effective";

    // Secure mode: the planted plugin folders were never searched, while the loader did report
    // the folders it searched.
    EXPECT_EQ(AtSecure(m_pid), 1ull);
    const QByteArray log = Read(m_log);
    EXPECT_TRUE(log.contains("checking directory path")) << "the plugin loader reported nothing";
    EXPECT_FALSE(log.contains(QFile::encodeName(m_planted.path())));

    // The single-instance lock: in the user's own folder of the temporary folder (/tmp: the
    // loader drops TMPDIR in secure mode).
    const QString folder = QString::fromLatin1(kLockFolder);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo::exists(folder + "/led-vexalo.lock"));
}

} // namespace
