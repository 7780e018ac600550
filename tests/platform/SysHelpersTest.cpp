/*
 * Tests the small system helpers: media kinds by file extension, controller codes, string
 * splitting, Base64 in memory and through files, atomic writes, folder listings, path titles and
 * parents, GUID text and the program folder. Case tables are checked one row at a time, with the
 * row's input streamed into the failure message. The file tests derive from TempHome, so every
 * file they make lives in a temporary folder and VEXALO_HOME points there while they run.
 */
#include "platform/sys/AppDir.h"
#include "platform/sys/Base64.h"
#include "platform/sys/ControllerModel.h"
#include "platform/sys/FileUtil.h"
#include "platform/sys/Guid.h"
#include "platform/sys/MediaKind.h"

#include "TempHome.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cstring>
#include <string>

namespace {

// Each byte becomes one UTF-16 unit, so the result is the same text only for ASCII input.
std::u16string U(const char* s)
{
    return std::u16string(s, s + std::strlen(s));
}

TEST(MediaKindTest, ExtensionOfTheLastComponentDecides)
{
    // Only the extension of the last path part counts, and both '/' and '\\' end a part:
    // "dir.mp4/file" and "dir.png\\file" have none. "a.tar.gz" shows that a double extension is
    // not known, and "trail." shows that an empty extension is not known.
    struct Case {
        const char* name;
        MediaKind kind;
    } cases[] = {
        {"clip.MP4", MEDIA_VIDEO},
        {"a/b/song.mp3", MEDIA_VIDEO},
        {"x.dat", MEDIA_VIDEO},
        {"page.pak", MEDIA_PAK},
        {"f.swf", MEDIA_FLASH},
        {"anim.GIF", MEDIA_GIF},
        {"p.jpeg", MEDIA_PICTURE},
        {"p.tiff", MEDIA_PICTURE},
        {"t.txt", MEDIA_TEXT},
        {"r.rtf", MEDIA_RTF},
        {"w.docx", MEDIA_WORD},
        {"w.doc", MEDIA_WORD},
        {"a.tar.gz", MEDIA_UNKNOWN},
        {"README", MEDIA_UNKNOWN},
        {"mp4", MEDIA_UNKNOWN},
        {"dir.mp4/file", MEDIA_UNKNOWN},
        {"dir.png\\file", MEDIA_UNKNOWN},
        {"trail.", MEDIA_UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMediaKind(c.name), c.kind) << c.name;
}

TEST(ControllerModelTest, CodesGiveMemoryAndName)
{
    struct Case {
        int code;
        int gb;
        const char* name;
    } cases[] = {
        {0x00, 1, ""},
        {0xFF, 1, ""},
        {0x10, 0, "K2 Vara-0GB"},
        {0x11, 1, "K2 Vara-1GB"},
        {0x17, 64, "K2 Vara-64GB"},
        {0x18, 0, ""},
        {0x20, 0, "K2 Pro-0GB"},
        {0x23, 4, "K2 Pro-4GB"},
        {0x27, 64, "K2 Pro-64GB"},
        {0x28, 0, ""},
        {0x01, 0, ""},
        {-1, 0, ""},
    };
    // Codes outside the known ranges give an empty name. They give 1 GB at 0x00 and 0xFF and 0 GB
    // elsewhere, as with 0x18, 0x28, 0x01 and -1.
    for (const Case& c : cases) {
        EXPECT_EQ(GetControllerMemoryGB(c.code), c.gb) << c.code;
        EXPECT_EQ(GetControllerModelName(c.code).toStdString(), c.name) << c.code;
    }
}

TEST(SplitStringTest, PiecesBetweenDelimiters)
{
    struct Case {
        QString text, delim;
        QStringList pieces;
    } cases[] = {
        {"a\\b", "\\", {"a", "b"}},
        {"a\\", "\\", {"a", ""}},
        {"\\", "\\", {"", ""}},
        {"whole", "^", {"whole"}},
        {"", "^", {}},
        {"1^^2^", "^", {"1", "", "2", ""}},
        {"a--b--c", "--", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        // The list starts non-empty, so each expectation also proves that SplitString replaces the
        // contents instead of appending to them.
        QStringList out{"stale"};
        SplitString(c.text, c.delim, out);
        EXPECT_EQ(out, c.pieces) << c.text.toStdString();
    }
}

TEST(Base64Test, EncodesRfc4648Vectors)
{
    const char* vectors[][2] = {{"", ""},
                                {"f", "Zg=="},
                                {"fo", "Zm8="},
                                {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="},
                                {"fooba", "Zm9vYmE="},
                                {"foobar", "Zm9vYmFy"},
                                {"abc", "YWJj"},
                                {"ab", "YWI="}};
    for (auto& v : vectors) {
        const int len = int(std::strlen(v[0]));
        // Only the first unit is '#' and the rest are zero. The "" vector therefore only passes if
        // Base64Encode writes its own terminating zero.
        char16_t out[16] = {u'#'};
        const auto* bytes = reinterpret_cast<const uint8_t*>(v[0]);
        // A null output asks only for the length, which must equal the encoded text's length.
        EXPECT_EQ(Base64Encode(nullptr, bytes, len), int(std::strlen(v[1])));
        EXPECT_EQ(Base64Encode(out, bytes, len), int(std::strlen(v[1])));
        EXPECT_EQ(std::u16string(out), U(v[1])) << v[0];

        uint8_t back[16];
        EXPECT_EQ(Base64Decode(back, sizeof back, U(v[1]).c_str()), len) << v[1];
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), size_t(len)), v[0]);
    }
    // These bytes encode to the two characters at the top of the alphabet, so the check covers '+'
    // and '/'. The buffer is uninitialised, so the comparison again relies on the written
    // terminator.
    const uint8_t all[3] = {0xFB, 0xFF, 0xBF};
    char16_t out[8];
    Base64Encode(out, all, 3);
    EXPECT_EQ(std::u16string(out), u"+/+/");
    // A null input with a positive length and a negative length are both refused with -1.
    EXPECT_EQ(Base64Encode(out, nullptr, 1), -1);
    EXPECT_EQ(Base64Encode(out, all, -1), -1);
}

TEST(Base64Test, DecodeEdgeCases)
{
    struct Case {
        const char16_t* text;
        int count;
        int result;
        const char* bytes;
    } cases[] = {
        {u"  YWI=\r\n", 16, 2, "ab"}, {u"\tYWJj - ", 16, 3, "abc"}, {u"YW Jj", 16, -2, ""}, // inner blank
        {u"YWJ", 16, -2, ""},                                                               // not whole groups
        {u"YWI=YWJj", 16, 2, "ab"},                          // decoding stops at the first '='
        {u"YQ==YWJj", 16, 1, "a"},    {u"=WJj", 16, -2, ""}, // '=' first or second in a group
        {u"Y=Jj", 16, -2, ""},        {u"YW=j", 16, -2, ""}, // '=' third must be followed by '='
        {u"YW\u00e9j", 16, -2, ""},                          // above 127
        {u"YWJj\u00e9", 16, -2, ""},  {u"YWJ*", 16, -2, ""},        {u"", 16, 0, ""},
        {u"YWJjYWJj", 4, -1, ""}, // output buffer too small: nothing written past it
        {u"YWJj", -1, -1, ""},
    };
    for (const Case& c : cases) {
        uint8_t out[17];
        // Every byte starts as 0xEE, so any write past the given count shows up at out[count].
        std::memset(out, 0xEE, sizeof out);
        const int n = Base64Decode(out, c.count, c.text);
        EXPECT_EQ(n, c.result) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        if (n > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(n)), c.bytes);
        }
        // The check is skipped for a negative count and for counts of 16 or more, where no
        // sentinel byte is watched.
        if (c.count >= 0 && c.count < 16) {
            EXPECT_EQ(out[c.count], 0xEE) << "wrote past the buffer";
        }
    }
    EXPECT_EQ(Base64Decode(nullptr, 0, u"  YWJjYWI=\n"), 6);
    // A null text is refused with -1, the same code as a too-small buffer.
    EXPECT_EQ(Base64Decode(nullptr, 0, nullptr), -1);
}

class FileHelpersTest : public TempHome {};

TEST_F(FileHelpersTest, Base64FileRoundTrip)
{
    QByteArray data;
    // The bytes are i * 7 truncated to a char. Over 1000 bytes this covers every byte value, so
    // the round trip proves binary data survives.
    for (int i = 0; i < 1000; ++i)
        data.append(char(i * 7));
    Put("in.bin", data);
    Put("empty.bin", "");
    QString text;
    ASSERT_TRUE(FileToBase64(Path("in.bin"), text));
    EXPECT_EQ(text, QString::fromLatin1(data.toBase64()));
    ASSERT_TRUE(Base64ToFile(text, Path("out.bin")));
    EXPECT_EQ(Get("out.bin"), data);

    ASSERT_TRUE(FileToBase64(Path("empty.bin"), text));
    // An empty file succeeds and gives a null string, not "stale" text.
    EXPECT_EQ(text, QString());
    EXPECT_FALSE(FileToBase64(Path("missing.bin"), text));
    // Text that fails to decode leaves no output file behind.
    EXPECT_FALSE(Base64ToFile("YW Jj", Path("bad.bin")));
    EXPECT_FALSE(QFile::exists(Path("bad.bin")));
    EXPECT_FALSE(Base64ToFile("YWJj", Path("no/such/folder/x.bin")));
}

TEST_F(FileHelpersTest, AtomicWriteReplacesWholeOrGivesTheReason)
{
    Put("keep.bin", "old");
    QString error;
    ASSERT_TRUE(WriteFileAtomic(Path("keep.bin"), "new contents", &error));
    EXPECT_EQ(Get("keep.bin"), QByteArray("new contents"));
    EXPECT_TRUE(error.isEmpty());

    EXPECT_FALSE(WriteFileAtomic(Path("no/such/folder/x.bin"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    // Passing no error string is allowed and still reports failure.
    EXPECT_FALSE(WriteFileAtomic(Path("no/such/folder/x.bin"), "x")); // the reason is optional
    // A folder in the way is not replaced.
    QDir().mkpath(Path("sub"));
    error.clear();
    EXPECT_FALSE(WriteFileAtomic(Path("sub"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(Path("sub")).isDir());
    // Only keep.bin is a file in the root, so neither successful nor failed writes left a
    // temporary file there.
    EXPECT_EQ(QDir(Path("")).entryList(QDir::Files), QStringList{"keep.bin"}); // no temporary left
}

TEST_F(FileHelpersTest, ListingsOnATree)
{
    Put("lib/a.mzxx", "");
    Put("lib/B.MZXX", "");
    Put("lib/c.txt", "");
    Put("lib/sub/d.mzxx", "");
    Put("lib/sub/deeper/e.mzxx", "");
    Put("lib/z.mzxx", "");
    const QString lib = Path("lib");
    QStringList out{"stale"};

    ListFilesBySuffix(lib, ".mzxx", out);
    // The suffix matches without regard to case, and only titles without the suffix are returned.
    // Subfolders are not entered. "B" sorts before "a" because upper case comes first.
    EXPECT_EQ(out, (QStringList{"B", "a", "z"}));
    // The folder may end in a backslash. The results are full paths with '/' and include every
    // depth.
    ListFilesBySuffixRecursive(lib + "\\", ".mzxx", out);
    EXPECT_EQ(out,
              (QStringList{lib + "/B.MZXX", lib + "/a.mzxx", lib + "/sub/d.mzxx", lib + "/sub/deeper/e.mzxx",
                           lib + "/z.mzxx"}));
    // This returns files with the suffix plus every subfolder, both as full paths.
    ListFilesAndFolders(lib, ".txt", out);
    EXPECT_EQ(out, (QStringList{lib + "/c.txt", lib + "/sub"}));
    // A missing folder gives an empty list, not the stale one.
    ListFilesBySuffix(Path("nothing"), ".mzxx", out);
    EXPECT_TRUE(out.isEmpty());

    EXPECT_TRUE(FileExists(lib + "\\a.mzxx"));
    EXPECT_TRUE(FileExists(lib + "/*.txt"));
    EXPECT_TRUE(FileExists(lib + "/sub"));
    EXPECT_FALSE(FileExists(lib + "/*.bmp"));
    EXPECT_FALSE(FileExists(lib + "/none"));
    // FileExists takes either separator, '*' patterns and folders, and is false for the empty
    // path.
    EXPECT_FALSE(FileExists(""));
}

TEST(PathTest, TitleAndParent)
{
    struct Case {
        const char* path;
        const char* suffix;
        const char* title;
        bool matched;
        const char* parent;
    } cases[] = {
        {"C:\\lib\\b.mzxx\\", ".mzxx", "b", true, "C:\\lib"},
        {"/lib/b.MZXX", ".mzxx", "b", true, "/lib"},
        {"/lib/b.pm", ".mzxx", "b.pm", false, "/lib"},
        {"/lib/x.y.pm", ".pm", "x.y", true, "/lib"},
        {"name", ".pm", "name", false, ""},
        {"dir\\sub\\", "", "sub", true, "dir"},
    };
    for (const Case& c : cases) {
        // matched starts as the opposite of the expected value, so the test proves GetPathTitle
        // sets it. A trailing separator is ignored, the suffix compares without case, and an empty
        // suffix counts as matched.
        bool matched = !c.matched;
        EXPECT_EQ(GetPathTitle(c.path, c.suffix, matched).toStdString(), c.title) << c.path;
        EXPECT_EQ(matched, c.matched) << c.path;
        // Both parents go through ToSlashPath, so only the parts are compared, not which separator
        // was used.
        EXPECT_EQ(ToSlashPath(GetParentPath(c.path)), ToSlashPath(c.parent)) << c.path;
    }
}

TEST(GuidTest, FormAndUniqueness)
{
    const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString g = NewGuidString();
        ASSERT_TRUE(form.match(g).hasMatch()) << g.toStdString();
        seen.insert(g);
    }
    // All 2000 strings must be distinct, as well as uppercase 8-4-4-4-12 hex.
    EXPECT_EQ(seen.size(), 2000);
}

class AppDirTest : public TempHome {};

TEST_F(AppDirTest, HomeOverrideAndCaseInsensitiveResolution)
{
    // With VEXALO_HOME set by TempHome, the program folder is the temporary folder's absolute path
    // plus '/'.
    EXPECT_EQ(GetAppDir(), QDir(Path("")).absolutePath() + '/');
    Put("Language/English.ini", "x");
    Put("setting.cfg", "x");
    // Existing entries are found without regard to case at each level, and backslashes become '/'.
    // The result carries the name as it is on disk.
    EXPECT_EQ(ResolveProgramPath("language\\ENGLISH.ini"), GetAppDir() + "Language/English.ini");
    EXPECT_EQ(ResolveProgramPath("Setting.cfg"), GetAppDir() + "setting.cfg");
    EXPECT_EQ(ResolveProgramPath(GetAppDir() + "SETTING.CFG"), GetAppDir() + "setting.cfg");
    // A file that does not exist keeps its given name under the resolved folder. An absolute path
    // outside the program folder only has its separators changed.
    EXPECT_EQ(ResolveProgramPath("Language\\new.ini"), GetAppDir() + "Language/new.ini");
    EXPECT_EQ(ResolveProgramPath("/elsewhere\\X"), QString("/elsewhere/X"));

    // Without the override, the program folder falls back to VEXALO_TEST_BIN_DIR. TearDown
    // unsetting the variable again does no harm.
    unsetenv("VEXALO_HOME");
    EXPECT_EQ(GetAppDir(), QString(VEXALO_TEST_BIN_DIR) + '/');
}

} // namespace
