// The example project a first run plays is ours, and its countdown is read whole: drawn as the
// area player draws it (the area's size, the fonts of the delivered alias file, the layout
// direction of the language), its texts stay inside the area in every language the program
// folder ships. The days only get fewer until the target, so now is when the text is widest.
#include "app/LanguageChoice.h"
#include "platform/gdi/FontAliases.h"
#include "platform/gdi/Surface.h"
#include "platform/ini/LangText.h"
#include "playback/decor/CountdownText.h"
#include "program/ProgramFile.h"
#include "program/ProgramTree.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx;

TEST(ExampleCountdown, FitsItsAreaInEveryLanguage)
{
    test::EnsureGuiApp();
    ASSERT_TRUE(LoadFontAliases(DeliveredPath(QString::fromLatin1(kFontAliasFile))));
    QTemporaryDir folder;
    ProgramTree tree(ProgramFolder(folder.path() + QLatin1Char('/')));
    QString error;
    ASSERT_TRUE(LoadProject(tree, DeliveredPath(QStringLiteral("project/Example.qnprj")), &error))
        << error.toStdString();
    const AreaRecord* area = nullptr;
    for (const auto& child : tree.ProgramAt(0)->Children())
        if (child->Area()->Type == AREA_TIME)
            area = child->Area();
    ASSERT_NE(area, nullptr);
    const int w = area->Width(), h = area->Height();

    const std::int64_t now = SystemTimeMs();
    QStringList seen;
    for (int language = 1; language <= 9; ++language) {
        const QString file = LanguageFileName(language);
        if (seen.contains(file) || !QFileInfo::exists(DeliveredPath(file)))
            continue;
        seen << file;
        SCOPED_TRACE(file.toStdString());
        QGuiApplication::setLayoutDirection(LanguageLayoutDirection(language));
        // The area's picture with room around it: what lies outside the area is cut on the screen.
        Surface picture(2 * w, 2 * h);
        picture.Fill(area->BackColor);
        CountdownState state;
        state.Width = w;
        state.Height = h;
        state.BackColor = area->BackColor;
        state.Time = area->Time();
        state.CurrentTimeMs = [now] { return now; };
        state.CurrentTick = [] { return std::int64_t(0); };
        DrawCountdownText(state, picture);
        int inside = 0, outside = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                if (picture.GetPixel(x, y) != area->BackColor)
                    ++(x < w && y < h ? inside : outside);
        EXPECT_GT(inside, 50);
        EXPECT_EQ(outside, 0)
            << "the countdown runs over its " << w << " x " << h << " area: "
            << CountdownTimeText(CountdownSeconds(CountdownTarget(*area->Time()), now, 0), *area->Time()).toStdString();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_GE(seen.size(), 2);
}
