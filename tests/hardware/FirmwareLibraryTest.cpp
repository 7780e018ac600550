// Firmware files: the header check and version of a file, and the library's listing of a folder
// (suffix, length and signature filters, names, groups and their order) on a small fixture tree.
#include "hardware/FirmwareImage.h"
#include "hardware/FirmwareLibrary.h"

#include "platform/ini/LangText.h"
#include "tests/support/AppBootstrap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx {
namespace {

// A scrambled firmware file: signature, minor, major, variant, 3 more header bytes, then data.
QByteArray FirmwareBytes(const char* signature, int major, int minor, char variant, int totalLength)
{
    // Zero-filled first, so bytes that no loop writes stay zero before scrambling.
    QByteArray b(totalLength, '\0');
    for (int i = 0; i < 8 && i < totalLength; ++i)
        b[i] = signature[i];
    // Minor comes before major in the file: with major 2 and minor 5, bytes 8 and 9 are 5 and 2,
    // read back as version 0x0205.
    const char head[] = {char(minor), char(major), variant, 1, 2, 3};
    for (int i = 0; i < 6 && 8 + i < totalLength; ++i)
        b[8 + i] = head[i];
    // Data bytes follow their position, so byte 14 is 14 * 7 = 98 before scrambling, which the
    // image test expects after ReadFirmwareImage unscrambles it.
    for (int i = 14; i < totalLength; ++i)
        b[i] = char(i * 7);
    // Every byte, signature and header included, is XORed with kFirmwareScramble, the form the
    // readers must undo.
    for (char& c : b)
        c = char(uint8_t(c) ^ kFirmwareScramble);
    return b;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An ASSERT in a void helper returns only from this helper, so the calling test goes on after
    // a failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString Common(int key)
{
    return LoadLangText(g_langText, QStringLiteral("PUBLIC"), key);
}

TEST(FirmwareImageTest, HeaderCheckVersionAndText)
{
    QTemporaryDir dir;
    struct Case {
        const char* signature;
        int length;
        char variant;
        FirmwareCheck check;
        int family;
        uint32_t version;
        const char* text;
    };
    // Lengths 15 and 14 mark the limit: 14 bytes (signature plus six header bytes, no data) is
    // TooShort, while 15 passes. A K2 file ignores its variant ('X' gives "K2-2.5"), while 'A' and
    // 'B' show up as 0x41 and 0x42 in the version's top byte.
    const Case cases[] = {
        {"QUENDOK2", 15, 'X', FirmwareCheck::Ok, 1, 0x0205, "K2-2.5"},
        {"QUENDOKP", 40, 'A', FirmwareCheck::Ok, 2, 0x41000205, "K2 Vara-2.5-A"},
        {"QUENDOKR", 40, 'B', FirmwareCheck::Ok, 3, 0x42000205, "K2 Pro-2.5-B"},
        {"QUENDOK2", 14, 0, FirmwareCheck::TooShort, 0, 0, ""},
        {"quendok2", 40, 0, FirmwareCheck::UnknownSignature, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f.bin"));
        Write(path, FirmwareBytes(c.signature, 2, 5, c.variant, c.length));
        FirmwareHeader h;
        EXPECT_EQ(CheckFirmwareFile(path, &h), c.check) << c.signature << c.length;
        std::vector<uint8_t> image;
        FirmwareHeader read;
        // Reading the image for sending checks it as a choice does.
        EXPECT_EQ(ReadFirmwareImage(path, &image, &read), c.check) << c.signature << c.length;
        // Header fields are compared only for accepted files; failing cases check the result code
        // alone.
        if (c.check != FirmwareCheck::Ok)
            continue;
        EXPECT_EQ(read.family, c.family);
        EXPECT_EQ(h.family, c.family);
        EXPECT_EQ(FirmwareVersionNumber(h), c.version) << c.signature;
        EXPECT_EQ(FirmwareVersionText(h), QString::fromLatin1(c.text));
        // The image is the whole unscrambled file with its header, so its length equals the file
        // length and it starts with the signature.
        ASSERT_EQ(image.size(), std::size_t(c.length));
        EXPECT_EQ(std::string(image.begin(), image.begin() + 8), c.signature);
        EXPECT_EQ(image[14], 14 * 7);
    }
    FirmwareHeader unused;
    EXPECT_EQ(CheckFirmwareFile(dir.filePath(QStringLiteral("missing.bin")), &unused), FirmwareCheck::CannotOpen);
    std::vector<uint8_t> none;
    EXPECT_EQ(ReadFirmwareImage(dir.filePath(QStringLiteral("missing.bin")), &none, &unused),
              FirmwareCheck::CannotOpen);
    // A card's family from its type byte.
    for (const auto& [type, family] : {std::pair{0, 1}, {255, 1}, {1, 2}, {31, 2}, {32, 3}, {254, 3}})
        EXPECT_EQ(CardFamilyFromType(uint8_t(type)), family) << type;
}

class FirmwareLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseSourceTexts(2);
        ASSERT_TRUE(m_dir.isValid());
        // Files default to 64 bytes. The tree mixes accepted files with a 14-byte file, a .bak
        // suffix, an unknown signature and a folder, so each of the listing's filters has
        // something to reject.
        auto put = [&](const char* name, const char* sig, int major, int minor, char variant, int length = 64) {
            Write(m_dir.filePath(QString::fromLatin1(name)), FirmwareBytes(sig, major, minor, variant, length));
        };
        put("k2.bin", "QUENDOK2", 3, 1, 'Q');
        // An upper-case file name, which is still listed in group 1.
        put("FW.BIN", "QUENDOKP", 2, 0, 'A');
        put("vara_c.bin", "QUENDOKP", 2, 1, 'C');
        put("vara_b.bin", "QUENDOKP", 1, 9, 'B');
        put("vara_f.bin", "QUENDOKP", 1, 4, 'F');
        put("pro_e.bin", "QUENDOKR", 4, 2, 'E');
        put("pro_d.bin", "QUENDOKR", 4, 1, 'D');
        put("short.bin", "QUENDOKR", 9, 9, 'A', 14);
        put("exact.bin", "QUENDOK2", 1, 0, 0, 15);
        put("fw.bin.bak", "QUENDOK2", 7, 7, 0);
        put("other.bin", "QUENDOKX", 1, 1, 'A');
        // A folder whose name ends in .bin. Neither it nor inner.bin inside appears in any group,
        // so the listing skips folders and does not descend into them.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub.bin")));
        Write(m_dir.filePath(QStringLiteral("sub.bin/inner.bin")), FirmwareBytes("QUENDOK2", 5, 5, 0, 64));
    }

    // Keeps list order, so comparisons check the order as well as the content.
    static QStringList Names(const std::vector<FirmwareFileEntry>& list)
    {
        QStringList names;
        for (const FirmwareFileEntry& e : list)
            names << e.name;
        return names;
    }

    QTemporaryDir m_dir;
};

TEST_F(FirmwareLibraryTest, ListsFilesByGroupAndNameWhateverTheTrailingSeparator)
{
    const QString own = Common(1019), alt = Common(1020);
    // By character code: "K2 " before "K2-".
    const QStringList group0 = {"K2 Vara-1.4-F", "K2-1.0 (" + own + ")", "K2-3.1 (" + own + ")"};
    const QStringList group1 = {"K2 Pro-4.1-D (SM16237DS)", "K2 Pro-4.2-E (SUM2017TD)", "K2 Vara-2.0-A (" + own + ")",
                                "K2 Vara-2.1-C (SM16188)"};
    const QStringList group2 = {"K2 Vara-1.9-B (" + alt + ")"};
    // The same folder given bare, with a trailing '/' and with a trailing '\' must list the same
    // groups.
    for (const QString& folder : {m_dir.path(), m_dir.path() + "/", m_dir.path() + "\\"}) {
        FirmwareGroups groups;
        ListFirmwareFiles(folder, QStringLiteral("bin"), groups);
        EXPECT_EQ(Names(groups[0]), group0) << folder.toStdString();
        EXPECT_EQ(Names(groups[1]), group1);
        EXPECT_EQ(Names(groups[2]), group2);
        ASSERT_EQ(groups[2].size(), 1u);
        // Comparing canonical paths shows the stored path names the real file, whatever separator
        // the folder argument ended with.
        EXPECT_EQ(QFileInfo(groups[2][0].path).canonicalFilePath(),
                  QFileInfo(m_dir.filePath(QStringLiteral("vara_b.bin"))).canonicalFilePath());
    }
}

TEST_F(FirmwareLibraryTest, SortsByCharacterCodeAndKeepsEqualNamesInListingOrder)
{
    QTemporaryDir dir;
    // Two K2 Vara files of one version: equal names; "K2 Pro" and "K2 Vara" order by code.
    Write(dir.filePath(QStringLiteral("a.bin")), FirmwareBytes("QUENDOKP", 1, 0, 'G', 32));
    Write(dir.filePath(QStringLiteral("b.bin")), FirmwareBytes("QUENDOKP", 1, 0, 'G', 32));
    Write(dir.filePath(QStringLiteral("c.bin")), FirmwareBytes("QUENDOKR", 1, 0, 'g', 32));
    Write(dir.filePath(QStringLiteral("d.bin")), FirmwareBytes("QUENDOKR", 1, 0, 'Z', 32));
    FirmwareGroups groups;
    // The suffix is given in upper case and lower-case .bin files are still listed, so the suffix
    // filter ignores case.
    ListFirmwareFiles(dir.path(), QStringLiteral("BIN"), groups);
    // Character-code order puts 'Z' (0x5A) before 'g' (0x67), and "K2 Pro" before "K2 Vara"; a
    // case-insensitive sort would order them differently.
    EXPECT_EQ(Names(groups[0]), (QStringList{"K2 Pro-1.0-Z", "K2 Pro-1.0-g", "K2 Vara-1.0-G", "K2 Vara-1.0-G"}));
    // The equal names keep the folder listing's order.
    QStringList listed;
    // Unsorted gives the order the folder reports. The two equal names must keep that order, which
    // shows the sort is stable.
    for (const QFileInfo& info : QDir(dir.path()).entryInfoList({"?.bin"}, QDir::Files, QDir::Unsorted))
        if (info.fileName() == "a.bin" || info.fileName() == "b.bin")
            listed << info.fileName();
    ASSERT_EQ(groups[0].size(), 4u);
    EXPECT_EQ((QStringList{QFileInfo(groups[0][2].path).fileName(), QFileInfo(groups[0][3].path).fileName()}), listed);

    // Only a string holding a single backslash counts as one; a letter and a doubled backslash
    // both return true.
    EXPECT_FALSE(IsNotBackslash(QStringLiteral("\\")));
    EXPECT_TRUE(IsNotBackslash(QStringLiteral("a")));
    EXPECT_TRUE(IsNotBackslash(QStringLiteral("\\\\")));
}

} // namespace
} // namespace vx
