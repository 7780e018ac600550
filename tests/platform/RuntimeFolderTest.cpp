// The single-instance lock lives in the user's private runtime folder: a shared temporary
// folder gives each user their own, and a folder another user owns or can enter is refused.
#include "platform/sys/RuntimeFolder.h"
#include "platform/sys/SingleInstance.h"

#include "TempHome.h"

#include <QFileInfo>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The uid and gid used as "another user": the forked child switches to them, the last case chowns
// to them, and the child expects its folder to be named "vexalo-65534".
constexpr uid_t kNobody = 65534;

// XDG_RUNTIME_DIR unset and TMPDIR on a shared temporary folder (mode 1777) of the test.
class RuntimeFolderTest : public TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        // The shared folder lives inside the test's own temporary home, so each run gets a fresh
        // one.
        m_tmp = Path("tmp");
        ASSERT_TRUE(QDir().mkpath(m_tmp));
        ::chmod(QFile::encodeName(m_tmp).constData(), 01777);
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        // TMPDIR points at the shared 1777 folder and XDG_RUNTIME_DIR is removed, so the
        // runtime-folder lookup must fall back to TMPDIR.
        setenv("TMPDIR", QFile::encodeName(m_tmp).constData(), 1);
        unsetenv("XDG_RUNTIME_DIR");
        // The expected private folder is TMPDIR plus "vexalo-" plus the uid, e.g.
        // ".../tmp/vexalo-1000" for uid 1000.
        m_mine = m_tmp + "/vexalo-" + QString::number(getuid());
    }
    void TearDown() override
    {
        // TMPDIR is cleared so later tests do not point into a folder TempHome removes.
        unsetenv("TMPDIR");
        TempHome::TearDown();
    }
    QByteArray Mine() const { return QFile::encodeName(m_mine); }

    QString m_tmp, m_mine;
};

TEST_F(RuntimeFolderTest, WithoutXdgRuntimeDirTheLockIsInAPrivateFolderOfTheUser)
{
    SingleInstance first("Led Vexalo");
    ASSERT_TRUE(first.IsFirst()) << first.Refused().toStdString();
    EXPECT_EQ(QFileInfo(first.LockPath()).absolutePath(), m_mine);
    struct stat st {};
    // lstat is used so that a link at this path would be reported as a link, not as its target.
    ASSERT_EQ(::lstat(Mine().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());

    // Another user starting at the same time gets a lock of their own.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to start as another user";
    // The child must set the group before the user, because after setuid it may no longer change
    // its group; exit codes 10, 11 and 12 tell which step failed.
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(10);
        SingleInstance other("Led Vexalo");
        if (!other.IsFirst())
            _exit(11);
        _exit(QFileInfo(other.LockPath()).absolutePath() == m_tmp + "/vexalo-65534" ? 0 : 12);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(RuntimeFolderTest, AFolderNotPrivateToTheUserIsRefused)
{
    // Each case plants something at the user's expected folder path before a lock is taken;
    // needsRoot marks plants only root can make.
    const struct {
        const char* what;
        std::function<bool(const QByteArray&)> plant;
        bool needsRoot;
    } cases[] = {
        {"open to others", [](const QByteArray& p) { return ::mkdir(p, 0700) == 0 && ::chmod(p, 0777) == 0; }, false},
        {"open to the group", [](const QByteArray& p) { return ::mkdir(p, 0700) == 0 && ::chmod(p, 0750) == 0; },
         false},
        {"a link to a folder",
         [this](const QByteArray& p) {
             // The link's target is itself a private 0700 folder, so the refusal can only come
             // from the path being a link.
             return QDir().mkpath(Path("elsewhere")) && ::chmod(QFile::encodeName(Path("elsewhere")), 0700) == 0 &&
                 ::symlink(QFile::encodeName(Path("elsewhere")), p) == 0;
         },
         false},
        {"a file",
         [](const QByteArray& p) {
             QFile f(QFile::decodeName(p));
             return f.open(QIODevice::WriteOnly);
         },
         false},
        {"another user's",
         [](const QByteArray& p) { return ::mkdir(p, 0700) == 0 && ::chown(p, kNobody, kNobody) == 0; }, true},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && getuid() != 0)
            continue;
        // Together these clear a folder, file or link left by the previous case, so each plant
        // starts from an empty path.
        QDir(m_mine).removeRecursively();
        ::unlink(Mine().constData());
        ASSERT_TRUE(c.plant(Mine())) << c.what;
        SingleInstance instance("Led Vexalo");
        EXPECT_FALSE(instance.IsFirst()) << c.what;
        // A refusal must name the folder, yield no runtime folder, and leave no lock file inside
        // it.
        EXPECT_TRUE(instance.Refused().contains(m_mine)) << c.what;
        EXPECT_TRUE(UserRuntimeFolder().isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(m_mine + "/led-vexalo.lock")) << c.what;
    }
}

TEST_F(RuntimeFolderTest, AnXdgRuntimeDirOthersCanEnterIsPassedOver)
{
    const QString xdg = Path("xdg");
    ASSERT_TRUE(QDir().mkpath(xdg));
    ::chmod(QFile::encodeName(xdg).constData(), 0755);
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(xdg).constData(), 1);
    EXPECT_EQ(UserRuntimeFolder(), m_mine);
    ::chmod(QFile::encodeName(xdg).constData(), 0700);
    EXPECT_EQ(UserRuntimeFolder(), xdg);
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
