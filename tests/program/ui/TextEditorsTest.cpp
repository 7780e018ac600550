// The two text editors on the offscreen platform, driven with QTest: loading, editing,
// formatting, saving, closing and the preview request.
#include "program/PanelMessages.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfTextDocument.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/CMyToolBar.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/FontList.h"
#include "platform/ini/LangText.h"
#include "program/ui/CRtfEditDialog.h"
#include "program/ui/CTextEditDialog.h"
#include "PictureChecks.h"
#include "tests/support/QtApp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <set>

using namespace vx;

namespace {

// A file that cannot be opened reads as an empty array.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here ends only this helper, and the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Errors are collected instead of being shown, so tests can count them and no message box stops
// the run.
class RecordingTextEdit : public CTextEditDialog {
public:
    QStringList errors;

protected:
    void ShowError(const QString& text) override { errors << text; }
};

// Each test gets a fresh temporary folder, which is removed with the fixture.
class Editors : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::test::EnsureQtApp<QApplication>();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString Path(const QString& n) const { return m_dir.filePath(n); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Editors, TextEditorLoadsEditsAndSaves)
{
    const QString path = Path(QStringLiteral("item.txt"));
    // The file holds the two mark bytes and no text, so it loads as an empty text.
    WriteAll(path, QByteArray("\xFF\xFE", 2));
    RecordingTextEdit dlg;
    ASSERT_EQ(dlg.LoadTextFile(path, QStringLiteral("name")), 1);
    EXPECT_TRUE(dlg.m_text.isEmpty());
    dlg.show();
    auto* save = GetDlgItem<QPushButton>(&dlg, CTextEditDialog::IDC_SAVE);
    // Save accepts the dialog and writes back exactly the two bytes it read.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ReadAll(path), QByteArray("\xFF\xFE", 2));

    // Without a mark the text is in the legacy encoding; it is written back with the mark, and
    // Enter in the text box makes a line break.
    WriteAll(path, QByteArray("\xC4\xE3\xBA\xC3"));
    RecordingTextEdit edit;
    ASSERT_EQ(edit.LoadTextFile(path, QStringLiteral("name")), 1);
    EXPECT_EQ(edit.m_text, QString::fromUtf8("你好"));
    edit.show();
    auto* text = GetDlgItem<QPlainTextEdit>(&edit, CTextEditDialog::IDC_TEXT);
    text->moveCursor(QTextCursor::End);
    // Return in the text box inserts a line break instead of pressing the default button.
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("ab"));
    EXPECT_TRUE(edit.isVisible()) << "Enter in the text does not end the dialog";
    QTest::mouseClick(GetDlgItem<QPushButton>(&edit, CTextEditDialog::IDC_SAVE), Qt::LeftButton);
    // The 14 expected bytes begin with the same mark as in the first case.
    EXPECT_EQ(ReadAll(path), QByteArray("\xFF\xFE\x60\x4F\x7D\x59\r\0\n\0a\0b\0", 14));
}

TEST_F(Editors, TextEditorNameEnterSavesAndCancelKeepsTheFile)
{
    const QString path = Path(QStringLiteral("item.txt"));
    WriteAll(path,
             QByteArray("\xFF\xFE"
                        "o\0l\0d\0",
                        8));
    {
        RecordingTextEdit dlg;
        dlg.LoadTextFile(path, QStringLiteral("before"));
        dlg.show();
        QTest::keyClicks(GetDlgItem<QPlainTextEdit>(&dlg, CTextEditDialog::IDC_TEXT), QStringLiteral("X"));
        // Escape rejects the dialog without saving, so the typed X never reaches the file.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(ReadAll(path),
                  QByteArray("\xFF\xFE"
                             "o\0l\0d\0",
                             8));
    }
    RecordingTextEdit dlg;
    dlg.LoadTextFile(path, QStringLiteral("before"));
    dlg.show();
    auto* text = GetDlgItem<QPlainTextEdit>(&dlg, CTextEditDialog::IDC_TEXT);
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral("er"));
    auto* name = GetDlgItem<QLineEdit>(&dlg, CTextEditDialog::IDC_NAME);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("after"));
    // Return in the name field accepts the dialog and saves both the new name and the edited text.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_name, QStringLiteral("after"));
    EXPECT_EQ(ReadAll(path),
              QByteArray("\xFF\xFE"
                         "o\0l\0d\0e\0r\0",
                         12))
        << "the edits are saved";

    // A file that cannot be written: the dialog stays open and says so.
    RecordingTextEdit bad;
    // The folder does not exist, so loading returns 0; saving then fails, keeps the dialog open
    // and reports one error.
    EXPECT_EQ(bad.LoadTextFile(Path(QStringLiteral("no/dir/x.txt")), QString()), 0);
    bad.show();
    QTest::mouseClick(GetDlgItem<QPushButton>(&bad, CTextEditDialog::IDC_SAVE), Qt::LeftButton);
    EXPECT_TRUE(bad.isVisible());
    EXPECT_EQ(bad.errors.size(), 1);
}

namespace {

// No file is offered for opening, the save-as path is set by the test, and errors are collected.
class RecordingRtfEdit : public CRtfEditDialog {
public:
    QStringList errors;
    QString savePath;

protected:
    QString AskOpenPath() override { return QString(); }
    QString AskSavePath() override { return savePath; }
    void ShowError(const QString& text) override { errors << text; }
};

// The document has two paragraphs: "Hello world" in font 0 and "shell" in font 1, "MS Shell Dlg".
const QByteArray kDoc =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}{\\f1\\fnil\\fcharset0 MS Shell Dlg;}}"
    "\\pard\\f0\\fs24 Hello world\\par\\f1 shell\\par}";

// A parse failure fails the calling test, but a default document is still returned.
RtfDocument ReadModel(const QString& path)
{
    RtfDocument doc;
    EXPECT_TRUE(ReadRtf(ReadAll(path), doc));
    return doc;
}

} // namespace

TEST_F(Editors, RtfEditorFormatsSavesAndPreviews)
{
    const QString rtf = Path(QStringLiteral("item.rtf"));
    WriteAll(rtf, kDoc);
    MultiTextItem item;
    item.ColorStyle = 17;
    item.RotateValue = 1;
    int edited = 0;
    // The receiver counts only WM_ITEM_EDITED messages with wParam 0.
    HWND receiver = CreateMessageWindow([&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m == WM_ITEM_EDITED && w == 0)
            ++edited;
        return 0;
    });
    RecordingRtfEdit dlg;
    // The area is 64 by 32 with RotateValue 1, so the wrap width is 32 + 4 = 36.
    dlg.SetItem(rtf, &item, QStringLiteral("item"), 64, 32, receiver);
    dlg.show();
    EXPECT_TRUE(dlg.errors.isEmpty());
    EXPECT_EQ(dlg.Editor()->toPlainText(), QStringLiteral("Hello world\nshell"));
    EXPECT_EQ(dlg.WrapWidth(), 36) << "turned by 90 degrees: the area height + 4";
    EXPECT_EQ(dlg.Editor()->lineWrapColumnOrWidth(), 36);
    EXPECT_EQ(dlg.ToolBar()->ButtonCount(), 21);
    EXPECT_TRUE(dlg.ToolBar()->Button(12)->isCheckable());

    // Colour style 17 shows list entry 16; choosing entry 16 stores 17 again, 15 stores 15.
    auto* styles = GetDlgItem<QComboBox>(&dlg, CRtfEditDialog::IDC_COLOR_STYLE);
    // This style also hides the colour 1 control.
    EXPECT_EQ(styles->currentIndex(), 16);
    styles->setCurrentIndex(15);
    EXPECT_EQ(item.ColorStyle, 15);
    styles->setCurrentIndex(16);
    EXPECT_EQ(item.ColorStyle, 17);
    EXPECT_FALSE(GetDlgItem<QWidget>(&dlg, CRtfEditDialog::IDC_COLOR1)->isVisibleTo(&dlg));
    GetDlgItem<QComboBox>(&dlg, CRtfEditDialog::IDC_ROTATION)->setCurrentIndex(0);
    EXPECT_EQ(item.RotateValue, 0);
    // With rotation 0 the wrap width becomes the area width plus 4, 64 + 4 = 68.
    EXPECT_EQ(dlg.Editor()->lineWrapColumnOrWidth(), 68);
    GetDlgItem<QComboBox>(&dlg, CRtfEditDialog::IDC_EFFECT)->setCurrentIndex(3);
    EXPECT_EQ(item.WordStyle, 3);

    // Bold on the first word, line spacing typed past the range.
    QTextCursor c = dlg.Editor()->textCursor();
    // Positions 0 to 5 select "Hello", the first word, which ID_BOLD makes bold.
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    dlg.Editor()->setTextCursor(c);
    dlg.OnCommand(CRtfEditDialog::ID_BOLD);
    auto* spacing = GetDlgItem<QLineEdit>(&dlg, CRtfEditDialog::IDC_LINE_SPACING);
    spacing->clear();
    QTest::keyClicks(spacing, QStringLiteral("300"));
    // The typed 300 is capped at 256, and the field shows the capped value.
    EXPECT_EQ(spacing->text(), QStringLiteral("256"));
    // A selection in "MS Shell Dlg" shows Tahoma.
    c.setPosition(14);
    dlg.Editor()->setTextCursor(c);
    EXPECT_EQ(GetDlgItem<QComboBox>(&dlg, CRtfEditDialog::IDC_FONT)->currentText(), QStringLiteral("Tahoma"));

    // Save as "notes" writes notes.rtf; the item's document is unchanged until the next save.
    dlg.savePath = Path(QStringLiteral("notes"));
    // The ".rtf" suffix is added to the chosen name, and item.rtf keeps its bytes.
    dlg.OnCommand(CRtfEditDialog::ID_MENU_SAVE_AS);
    ASSERT_TRUE(QFile::exists(Path(QStringLiteral("notes.rtf"))));
    EXPECT_EQ(ReadAll(rtf), kDoc);

    // Preview writes the document and asks the receiver to render the item.
    QTest::mouseClick(GetDlgItem<QPushButton>(&dlg, CRtfEditDialog::IDC_PREVIEW), Qt::LeftButton);
    EXPECT_EQ(edited, 1);
    const RtfDocument saved = ReadModel(rtf);
    ASSERT_EQ(saved.paragraphs.size(), 2u);
    EXPECT_TRUE(saved.paragraphs[0].runs[0].format.bold);
    EXPECT_EQ(saved.paragraphs[0].runs[0].text, QStringLiteral("Hello"));
    EXPECT_FALSE(saved.paragraphs[0].runs[1].format.bold);
    EXPECT_EQ(saved.paragraphs[0].format.lineSpacingRule, kRtfSpacingMultiple);
    // The first paragraph is saved with the multiple spacing rule and a spacing of 276.
    EXPECT_EQ(saved.paragraphs[0].format.lineSpacing, 276);

    // Typing and closing with Escape writes the document.
    dlg.Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(dlg.Editor(), QStringLiteral("!"));
    // Closing with Escape writes the document, so the typed "!" is saved.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ReadModel(rtf).PlainText(), QStringLiteral("Hello world\nshell!"));
    DestroyMessageWindow(receiver);
}

// The toolbar shows a colour picture of its own on every button, with the check buttons for the
// faces and the alignments; the font box shows the default face by its name; no label reads the
// same as another in any language.
TEST_F(Editors, RtfEditorToolbarFontBoxAndLabels)
{
    // The language text is saved so it can be put back at the end of the test.
    const CLangText saved = g_langText;
    const auto useLanguage = [](int n) {
        g_langText.path = QStringLiteral(VEXALO_SOURCE_DIR "/resources/") + LanguageFileName(n);
    };
    useLanguage(2); // English
    CRtfEditDialog dlg;
    CMyToolBar* bar = dlg.ToolBar();
    ASSERT_EQ(bar->ButtonCount(), 21);
    // Of the 21 buttons, the 5 separators have no picture, which leaves 16 pictures.
    const std::set<int> separators{3, 9, 11, 15, 19}, checks{12, 13, 14, 16, 17, 18};
    std::vector<QImage> pictures;
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        QAction* a = bar->Button(i);
        ASSERT_NE(a, nullptr) << i;
        EXPECT_EQ(a->isSeparator(), separators.count(i) == 1) << i;
        if (a->isSeparator())
            continue;
        EXPECT_EQ(a->isCheckable(), checks.count(i) == 1) << i;
        EXPECT_FALSE(a->toolTip().isEmpty()) << i;
        ASSERT_FALSE(a->icon().isNull()) << i;
        const QImage picture = a->icon().pixmap(32, 32).toImage();
        EXPECT_EQ(picture.size(), QSize(32, 32)) << i;
        EXPECT_TRUE(vx::test::HasColour(picture)) << i;
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << i;
        pictures.push_back(picture);
    }
    EXPECT_EQ(pictures.size(), 16u);

    auto* font = GetDlgItem<QComboBox>(&dlg, CRtfEditDialog::IDC_FONT);
    EXPECT_EQ(font->currentText(), QString::fromUtf8("宋体"));
    // Every listed face is already in the form that FontFaceName gives.
    for (int i = 0; i < font->count(); ++i)
        EXPECT_EQ(font->itemText(i), FontFaceName(font->itemText(i)));

    // For each of languages 0 to 9, the 8 non-empty labels are compared once ASCII and full-width
    // colons are removed and the text is trimmed, so "Font:" would clash with "Font".
    for (int n = 0; n <= 9; ++n) {
        useLanguage(n);
        CRtfEditDialog translated;
        QStringList labels;
        for (QLabel* l : translated.findChildren<QLabel*>())
            if (!l->text().isEmpty())
                labels << l->text().remove(QLatin1Char(':')).remove(QChar(0xFF1A)).trimmed();
        EXPECT_EQ(labels.size(), 8) << LanguageFileName(n).toStdString();
        // removeDuplicates returns how many entries it removed, so 0 means every label is
        // distinct.
        EXPECT_EQ(labels.removeDuplicates(), 0)
            << LanguageFileName(n).toStdString() << ": " << labels.join(QLatin1String(", ")).toStdString();
    }
    g_langText = saved;
}

TEST_F(Editors, RtfEditorNameEnterSavesAndUnreadableDocumentIsKept)
{
    const QString rtf = Path(QStringLiteral("item.rtf"));
    WriteAll(rtf, kDoc);
    MultiTextItem item;
    {
        RecordingRtfEdit dlg;
        // There is no receiver here, so no preview request can be sent.
        dlg.SetItem(rtf, &item, QStringLiteral("item"), 128, 32, nullptr);
        dlg.show();
        dlg.Editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(dlg.Editor(), QStringLiteral("?"));
        auto* name = GetDlgItem<QLineEdit>(&dlg, CRtfEditDialog::IDC_NAME);
        name->setFocus();
        // The name field keeps its text, so "2" is added to it and the name becomes "item2".
        QTest::keyClicks(name, QStringLiteral("2"));
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.ItemName, QStringLiteral("item2"));
        // Accepting through the name field saved the text with "?" added.
        EXPECT_EQ(ReadModel(rtf).PlainText(), QStringLiteral("Hello world\nshell?"));
    }
    // A document that cannot be read is reported and not overwritten on close.
    const QByteArray broken = "not an rtf document";
    WriteAll(rtf, broken);
    RecordingRtfEdit dlg;
    dlg.SetItem(rtf, &item, QStringLiteral("item"), 128, 32, nullptr);
    dlg.show();
    EXPECT_EQ(dlg.errors.size(), 1);
    // After a failed load, the typed text and Escape leave the unreadable file exactly as it was.
    EXPECT_TRUE(dlg.LoadFailed());
    QTest::keyClicks(dlg.Editor(), QStringLiteral("new"));
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(ReadAll(rtf), broken);
}
