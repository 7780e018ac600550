// The filters of the file dialogs as Qt reads them: the patterns of each pair in brackets,
// separated by blanks (Qt takes "*.lpgm;*.dat" for one pattern that no file matches).
#include "platform/win/ui/FileDialogs.h"

#include <gtest/gtest.h>

TEST(FileDialogsTest, FiltersBecomeQtFilters)
{
    const struct {
        const char* filter;
        const char* qt;
    } cases[] = {
        // The title's own bracketed patterns give way to the pair's.
        {"Programs(*.lpgm;*.dat)|*.lpgm;*.dat||", "Programs (*.lpgm *.dat)"},
        {"Parameter files(*.pm)|*.pm||", "Parameter files (*.pm)"},
        // A title that is a pattern itself.
        {"*.zx|*.zx||", "*.zx (*.zx)"},
        // Several pairs, in their order; a title naming other patterns than its pair has.
        {"Text(*.txt)|*.txt|All|*.*||", "Text (*.txt);;All (*.*)"},
        {"所有支持文件(*.*)|*.txt;*.rtf;*.bmp|文本文件(*.txt;*.rtf)|*.txt;*.rtf||",
         "所有支持文件 (*.txt *.rtf *.bmp);;文本文件 (*.txt *.rtf)"},
        // Brackets inside a title that are not its end stay; blanks around patterns go.
        {"Files (old) of 2020|*.a; *.b ||", "Files (old) of 2020 (*.a *.b)"},
        // No title before the patterns' bracket (a text missing from the language file).
        {"(*.pm)|*.pm||", " (*.pm)"},
        // Filters already in Qt's form pass as they are.
        {"Rich Text Format(*.rtf)", "Rich Text Format(*.rtf)"},
        {"*.xls (*.xls);;*.qng (*.qng)", "*.xls (*.xls);;*.qng (*.qng)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::QtFileFilter(QString::fromUtf8(c.filter)).toStdString(), c.qt) << c.filter;
}
