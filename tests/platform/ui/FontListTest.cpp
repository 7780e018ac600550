#include "platform/win/ui/FontList.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>

#include <gtest/gtest.h>

TEST(FontListTest, ComboGetsEveryFamily)
{
    static int argc = 1;
    static char name[] = "test_platform_ui";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    QComboBox combo;
    combo.addItem("kept");
    AddFontFamilies(&combo);
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    ASSERT_EQ(combo.count(), families.size() + 1);
    EXPECT_EQ(combo.itemText(0), QString("kept"));
    EXPECT_EQ(combo.itemText(1), families.first());
    AddFontFamilies(nullptr);
}
