// Word documents into RTF: the real converter on a document made here, and fake converters
// that hang, fail or write something that is not RTF.
#include "TextTestSupport.h"

#include "platform/ini/LangText.h"
#include "platform/rtf/RtfReader.h"
#include "playback/render/PageRenderer.h"
#include "playback/render/WordConvert.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

using namespace vx;
using namespace vx::test;

namespace {

class WordConvert : public TextRenderFixture {
protected:
    // A converter script: `body` runs with $OUT set to the output folder.
    WordConverter Fake(const QByteArray& body)
    {
        const QString script = Path(QStringLiteral("fake-converter.sh"));
        Write(script,
              "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = --outdir ] && OUT=\"$2\"; shift; done\n" + body + "\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        WordConverter c;
        c.program = script;
        c.timeoutMs = 500;
        return c;
    }
    QString OldRtf()
    {
        const QString rtf = Path(QStringLiteral("old.rtf"));
        Write(rtf, "{\\rtf1 old}");
        Write(Path(QStringLiteral("doc.docx")), "not really a document");
        return rtf;
    }
};

} // namespace

TEST_F(WordConvert, RealConverterEndToEnd)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "the office converter (libreoffice-writer-nogui) is not installed";
    // Make a Word document with the same converter, from HTML written here.
    const QString html = Path(QStringLiteral("source.html"));
    Write(html,
          "<html><head><meta charset=\"utf-8\"></head><body><p>Hello <b>Word</b> "
          "\xE4\xBD\xA0\xE5\xA5\xBD</p></body></html>");
    QProcess make;
    make.start(soffice,
               {QStringLiteral("-env:UserInstallation=file://") + Path(QStringLiteral("profile")),
                QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("docx:MS Word 2007 XML"),
                QStringLiteral("--outdir"), m_dir.path(), html});
    ASSERT_TRUE(make.waitForFinished(180000));
    const QString docx = Path(QStringLiteral("source.docx"));
    ASSERT_TRUE(QFile::exists(docx));

    // The user's file name has blanks and a leading dash: it never reaches the converter.
    const QString odd = Path(QStringLiteral("-my doc.docx"));
    ASSERT_TRUE(QFile::copy(docx, odd));
    const QString rtf = m_folder.ContentPath(kGuid, "rtf");
    Write(rtf, "{\\rtf1 stale}");
    CTextPageRenderer renderer(m_folder);
    ASSERT_TRUE(renderer.ConvertWordToRtf(odd, rtf));
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    RtfDocument doc;
    ASSERT_TRUE(ReadRtf(f.readAll(), doc));
    EXPECT_TRUE(doc.PlainText().contains(QString::fromUtf8("Hello Word \xE4\xBD\xA0\xE5\xA5\xBD")))
        << doc.PlainText().toStdString();
    EXPECT_GE(renderer.RenderRtfToPages(rtf, m_folder.PakPath(kGuid), 128, 32, 0, 0, 0, 0, 0, 0), 1);
}

TEST_F(WordConvert, FailuresLeaveNoRtf)
{
    struct Case {
        const char* body;
        WordConvertResult result;
    };
    const Case cases[] = {
        {"exec sleep 30", WordConvertResult::TimedOut},
        {"exit 3", WordConvertResult::Failed},
        {"exit 0", WordConvertResult::BadOutput},
        {"echo 'not rtf' > \"$OUT/document.rtf\"", WordConvertResult::BadOutput},
        {"printf '%s' '{\\rtf1 fine}' > \"$OUT/document.rtf\"", WordConvertResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const QString rtf = OldRtf();
        EXPECT_EQ(ConvertWordDocument(Path(QStringLiteral("doc.docx")), rtf, Fake(c.body)), c.result);
        EXPECT_EQ(QFile::exists(rtf), c.result == WordConvertResult::Ok) << "the old conversion is gone";
    }

    // A converter that leaves a helper of its own running: the helper goes with it.
    const QString pidFile = Path(QStringLiteral("helper.pid"));
    EXPECT_EQ(ConvertWordDocument(Path(QStringLiteral("doc.docx")), OldRtf(),
                                  Fake("sleep 30 & echo $! > '" + pidFile.toUtf8() + "'; wait")),
              WordConvertResult::TimedOut);
    QFile pf(pidFile);
    ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
    const pid_t helper = pid_t(pf.readAll().trimmed().toLong());
    ASSERT_GT(helper, 0);
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(helper));
        gone = !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        if (!gone)
            QThread::msleep(50);
    }
    EXPECT_TRUE(gone) << "helper " << helper << " still runs";

    // No converter at all: the fixed message, false, no file.
    CTextPageRenderer renderer(m_folder);
    WordConverter none;
    none.program = Path(QStringLiteral("no-such-converter"));
    renderer.SetWordConverter(none);
    QString shown;
    renderer.SetMessageHandler([&](const QString& m) { shown = m; });
    const QString rtf = OldRtf();
    EXPECT_FALSE(renderer.ConvertWordToRtf(Path(QStringLiteral("doc.docx")), rtf));
    EXPECT_EQ(shown, QString::fromUtf8(kNoWordMessage));
    EXPECT_FALSE(QFile::exists(rtf));
}

TEST_F(WordConvert, TheRendererSaysWhyADocumentShowsNothing)
{
    // A conversion that runs past its time, fails or writes no RTF leaves the item without
    // pages; the user is told which, with the document's name.
    const QString saved = g_langText.path;
    g_langText.path = QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language/english.ini");
    const struct {
        const char* body;
        int key;
    } cases[] = {{"exec sleep 30", 1032}, {"exit 3", 1033}, {"echo 'not rtf' > \"$OUT/document.rtf\"", 1034}};
    const QString doc = Path(QStringLiteral("doc.docx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        CTextPageRenderer renderer(m_folder);
        renderer.SetWordConverter(Fake(c.body));
        QStringList shown;
        renderer.SetMessageHandler([&](const QString& m) { shown << m; });
        EXPECT_FALSE(renderer.ConvertWordToRtf(doc, OldRtf()));
        const QString text = LoadLangText(g_langText, QStringLiteral("DIALOG_FILEAREA"), c.key);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(shown, QStringList{"\"" + doc + "\"\n" + text});
    }
    // A good conversion says nothing.
    CTextPageRenderer renderer(m_folder);
    renderer.SetWordConverter(Fake("printf '%s' '{\\rtf1 fine}' > \"$OUT/document.rtf\""));
    QStringList shown;
    renderer.SetMessageHandler([&](const QString& m) { shown << m; });
    EXPECT_TRUE(renderer.ConvertWordToRtf(doc, OldRtf()));
    EXPECT_TRUE(shown.isEmpty());
    g_langText.path = saved;
}
