// The one reader of whole files: regular files only, opened without blocking, read by their
// size and never past a limit.
#include "TempHome.h"

#include "platform/sys/FileUtil.h"
#include "platform/sys/RegularFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

using namespace vx;

namespace {

class RegularFileTest : public TempHome {};

// The address space the process has mapped now, in bytes.
rlim_t MappedBytes()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

// In a child process: reads `path` with far less address space left than the largest file the
// limit allows, and ends with 0 when it read "12345".
[[noreturn]] void ReadUnderTightAddressSpace(const QString& path)
{
    const rlim_t limit = MappedBytes() + rlim_t(kMaxWholeMediaFileBytes / 2);
    const rlimit rl{limit, limit};
    if (setrlimit(RLIMIT_AS, &rl) != 0)
        std::_Exit(2);
    QByteArray a, b;
    const bool ok =
        ReadRegularFile(path, a, kMaxWholeMediaFileBytes) && ReadWholeFile(path, b) && a == "12345" && b == "12345";
    std::_Exit(ok ? 0 : 1);
}

} // namespace

TEST_F(RegularFileTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    Put("five", "12345");
    Put("empty", "");
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo.mzxx")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(Path("folder.zx")));
    ASSERT_EQ(symlink("/dev/zero", QFile::encodeName(Path("zero.qng")).constData()), 0);
    struct Case {
        QString path;
        qint64 limit;
        bool read;
    };
    const Case cases[] = {
        {Path("five"), 5, true},
        {Path("five"), 4, false},
        {Path("five"), -1, true},
        {Path("empty"), 0, true},
        {QStringLiteral("/dev/zero"), 1 << 20, false},
        {Path("zero.qng"), 1 << 20, false},  // a device behind a file's name
        {Path("fifo.mzxx"), 1 << 20, false}, // nobody writes: opening it must not wait
        {Path("folder.zx"), 1 << 20, false},
        {Path("missing"), 1 << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " limit " + std::to_string(c.limit));
        QByteArray data = "old";
        EXPECT_EQ(ReadRegularFile(c.path, data, c.limit), c.read);
        if (c.read) {
            EXPECT_EQ(data, c.path.endsWith("five") ? QByteArray("12345") : QByteArray());
        }
        if (c.limit >= 0) {
            QByteArray whole;
            EXPECT_EQ(ReadWholeFile(c.path, whole, c.limit), c.read);
        }
    }
}

// Files under /proc say they hold 0 bytes and hold more: the read follows the data, and stops
// at the limit however much more comes.
TEST(RegularFile, AFileLongerThanItsSizeIsReadToItsEndOrRefusedAtTheLimit)
{
    QByteArray data;
    ASSERT_TRUE(ReadRegularFile(QStringLiteral("/proc/self/status"), data, 1 << 20));
    EXPECT_TRUE(data.startsWith("Name:")) << data.left(40).toStdString();
    EXPECT_TRUE(data.contains("VmSize:"));
    EXPECT_FALSE(ReadRegularFile(QStringLiteral("/proc/self/status"), data, 16));
}

TEST_F(RegularFileTest, DescriptorIsReadFromItsStartAndKeepsItsOffset)
{
    Put("five", "12345");
    const int fd = OpenRegularFileDescriptor(Path("five"));
    ASSERT_GE(fd, 0);
    char two[2];
    ASSERT_EQ(read(fd, two, 2), 2);
    QByteArray data;
    EXPECT_TRUE(ReadRegularDescriptor(fd, data, 5));
    EXPECT_EQ(data, QByteArray("12345"));
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 2);
    EXPECT_FALSE(ReadRegularDescriptor(fd, data, 4));
    close(fd);
}

// The buffer follows the file's size, not the limit: a small file is read while the address
// space left is far below the largest file the limit allows.
TEST_F(RegularFileTest, SmallFileIsReadUnderATightAddressSpaceLimit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Put("five", "12345");
    EXPECT_EXIT(ReadUnderTightAddressSpace(Path("five")), ::testing::ExitedWithCode(0), "");
}
