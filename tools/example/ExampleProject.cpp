// Writes the example projects that a first run finds in the project folder, laid out on the
// default 256 x 256 screen. The picture is drawn here, so everything in them is our own.
//
//   example_project <output folder> <picture path stored in the projects>
//
// Writes into <output folder>:
// - Example.png, the picture;
// - Example.qnprj, the project a first run opens and plays: one program with a scrolling line
//   of text, a rich text, the picture, a clock and a countdown;
// - SendExample.lpgm, a program the cards can store (File > Open, then Send): the scrolling
//   line, the rich text and the picture again, with a second rich text in place of the clock
//   and the countdown, which only play live.
// The projects refer to the picture by the second argument (media files are stored by their
// full path).
#include "program/ProgramFile.h"
#include "program/ProgramTree.h"
#include "platform/sys/FileUtil.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace vx;

namespace {

constexpr char kRichText[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "{\\colortbl;\\red255\\green255\\blue255;\\red255\\green200\\blue0;\\red0\\green220\\blue120;}"
    "\\pard\\qc\\f0\\fs28\\cf2\\b Vexalo\\b0\\par"
    "\\pard\\ql\\fs20\\cf1 Compose programs of areas, play them on the screen and send them "
    "into the cards.\\par"
    "\\cf3 Double-click an area to edit it.\\par}";

constexpr char kStoredText[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "{\\colortbl;\\red255\\green255\\blue255;\\red255\\green200\\blue0;\\red0\\green220\\blue120;}"
    "\\pard\\qc\\f0\\fs28\\cf2\\b Stored in the cards\\b0\\par"
    "\\pard\\ql\\fs20\\cf1 Send stored this program in the cards' memory: the screen plays it "
    "on its own.\\par"
    "\\cf3 Clocks and countdowns play live only.\\par}";

QImage DrawPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(20, 40, 160));
    sky.setColorAt(1, QColor(120, 200, 255));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 40));
    p.drawEllipse(QPoint(w * 3 / 4, h / 4), w / 8, w / 8);
    p.setBrush(QColor(30, 140, 60));
    p.drawPolygon(QPolygon({QPoint(0, h), QPoint(w / 3, h / 2), QPoint(2 * w / 3, h)}));
    p.setBrush(QColor(20, 110, 50));
    p.drawPolygon(QPolygon({QPoint(w / 3, h), QPoint(3 * w / 4, h * 2 / 5), QPoint(w, h * 3 / 4), QPoint(w, h)}));
    return img;
}

// An area as the tree's Add command makes it, then named and placed; its default items give
// way to the example's own.
AreaRecord* NewArea(ProgramTree& tree, TreeNode* program, int type, const char16_t* name, QRect r)
{
    TreeNode* node = tree.AddArea(program, type);
    if (!node) {
        std::fprintf(stderr, "example_project: cannot add an area of type %d\n", type);
        std::exit(1);
    }
    tree.RenameTreeNode(node, QString::fromUtf16(name));
    AreaRecord* area = node->Area();
    area->Left = r.left();
    area->Top = r.top();
    area->Right = r.left() + r.width();
    area->Bottom = r.top() + r.height();
    area->Content = MakeEmptyContent(type);
    return area;
}

// The scrolling line across the top.
void AddScrollingText(ProgramTree& tree, TreeNode* program, const QString& text)
{
    AreaRecord* a = NewArea(tree, program, AREA_SINGLE_LINE_TEXT, u"Scrolling text", QRect(0, 0, 256, 32));
    SingleLineTextItem it;
    it.Guid = tree.NewItemGuid();
    it.FileName = text;
    it.FontSize = 16;
    it.FontColor = 0x00FFFF;
    it.IsLeftMove = 1;
    it.StepPixel = 2.0f;
    it.InStyle = 2;
    WriteFileAtomic(tree.Folder().ContentPath(it.Guid.q(), "txt"), Utf16TextFileBytes(text));
    a->SingleLineItems()->push_back(it);
}

void AddRichText(ProgramTree& tree, TreeNode* program, const char16_t* areaName, QRect r, const char16_t* itemName,
                 const char* rtf)
{
    AreaRecord* a = NewArea(tree, program, AREA_MULTI_TEXT, areaName, r);
    MultiTextItem it;
    it.Guid = tree.NewItemGuid();
    it.FileName = std::u16string(itemName);
    it.InStyle = 5;
    WriteFileAtomic(tree.Folder().ContentPath(it.Guid.q(), "rtf"), QByteArray(rtf));
    a->MultiTextItems()->push_back(it);
}

void AddPicture(ProgramTree& tree, TreeNode* program, const QString& picturePath)
{
    AreaRecord* a = NewArea(tree, program, AREA_FILE, u"Picture", QRect(128, 32, 128, 96));
    FileItem it = MakeFileItem(picturePath, tree.NewItemGuid());
    it.InStyle = 9;
    it.Playtime = 10;
    a->FileItems()->push_back(it);
}

void AddClockAndCountdown(ProgramTree& tree, TreeNode* program)
{
    {
        AreaRecord* a = NewArea(tree, program, AREA_CLOCK, u"Clock", QRect(0, 128, 128, 128));
        ClockRecord* c = a->Clock();
        c->ShowType = 0; // analogue face
        c->IsShowDate = 1;
    }
    AreaRecord* a = NewArea(tree, program, AREA_TIME, u"Countdown", QRect(128, 128, 128, 128));
    TimeRecord* t = a->Time();
    t->TimeType = 0; // counts down to the target
    // Days, hours, minutes and seconds as "1111:19:31:33": the text of the units (天时分秒,
    // "Day Hour Min Sec") would run past the area's edge while the target is years away.
    t->ShowType = 4;
    t->nYear = 2030;
    t->nMonth = 1;
    t->nDay = 1;
    t->IsShowDay = 1;
    t->IsShowHour = 1;
    t->IsShowMinute = 1;
    t->IsShowSecond = 1;
    t->IsMutleLineShow = 1;
    t->ShowStr = std::u16string(u"Until 2030");
    t->ShowStrFont_FontColor = 0x00FFFF;
}

// One program named `name` in a tree of its own, filled by `fill`, saved to `path`. The content
// files live in a scratch program folder; the project embeds them.
template <class Fill>
bool WriteProject(const char16_t* name, const QString& path, Fill fill)
{
    QTemporaryDir scratch;
    ProgramTree tree(ProgramFolder(scratch.path() + '/'));
    tree.Folder().SetRichTextTemplatePath(QStringLiteral(VX_RICH_TEXT_TEMPLATE));
    tree.Folder().EnsureFolders();
    auto program = std::make_unique<ProgramRecord>();
    program->Name = std::u16string(name);
    TreeNode* node = tree.AppendProgram(std::move(program));
    fill(tree, node);
    if (SaveProject(tree, path))
        return true;
    std::fprintf(stderr, "example_project: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: example_project <output folder> <picture path>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString picturePath = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    if (!DrawPicture(128, 96).save(out + "/Example.png", "PNG")) {
        std::fprintf(stderr, "example_project: cannot write the picture\n");
        return 1;
    }

    const bool example = WriteProject(u"Welcome", out + "/Example.qnprj", [&](ProgramTree& tree, TreeNode* node) {
        AddScrollingText(tree, node,
                         QStringLiteral("Welcome to Vexalo: compose a program, play it, send it to the screen."));
        AddRichText(tree, node, u"Rich text", QRect(0, 32, 128, 96), u"About Vexalo", kRichText);
        AddPicture(tree, node, picturePath);
        AddClockAndCountdown(tree, node);
    });
    const bool sendable =
        WriteProject(u"Stored program", out + "/SendExample.lpgm", [&](ProgramTree& tree, TreeNode* node) {
            AddScrollingText(
                tree, node, QStringLiteral("Stored in the cards: the screen plays this program without the computer."));
            AddRichText(tree, node, u"Rich text", QRect(0, 32, 128, 96), u"About Vexalo", kRichText);
            AddPicture(tree, node, picturePath);
            AddRichText(tree, node, u"Stored", QRect(0, 128, 256, 128), u"Stored in the cards", kStoredText);
        });
    return example && sendable ? 0 : 1;
}
