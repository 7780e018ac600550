/*
 * Tests the font list: the combo box gets each family's face name once, after the items it already
 * has. A trailing bracketed tag is dropped from a family name, so names differing only in that tag
 * collapse into one entry.
 */
#include "platform/win/ui/FontList.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>

#include <gtest/gtest.h>

TEST(FontListTest, ComboGetsEveryFamily)
{
    // The application is static so it is made only once, and argc and argv are static because
    // QApplication needs them for as long as it lives.
    static int argc = 1;
    static char name[] = "test_platform_ui";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    QComboBox combo;
    combo.addItem("kept");
    AddFontFamilies(&combo);
    // Every family once by its face name, in the database's order.
    QStringList families;
    // Face names are compared without regard to case, so two families whose face names differ only
    // in case give one entry.
    for (const QString& family : QFontDatabase::families())
        if (!families.contains(FontFaceName(family), Qt::CaseInsensitive))
            families << FontFaceName(family);
    ASSERT_FALSE(families.isEmpty());
    ASSERT_EQ(combo.count(), families.size() + 1);
    EXPECT_EQ(combo.itemText(0), QString("kept"));
    EXPECT_EQ(combo.itemText(1), families.first());
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_EQ(combo.itemText(i), FontFaceName(combo.itemText(i)));
    // A null combo is passed to check that it is accepted.
    AddFontFamilies(nullptr);
}

TEST(FontListTest, FaceNameOfAFamilyFromSeveralFoundries)
{
    // A bracket is dropped only when a name comes before it and it is closed: "[odd]" and "Name
    // [open" stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"C059 [UKWN]", "C059"}, {"Nimbus Sans [URW]", "Nimbus Sans"}, {"DejaVu Sans", "DejaVu Sans"},
        {"[odd]", "[odd]"},      {"Name [open", "Name [open"},         {"", ""},
    };
    for (const auto& [family, face] : cases)
        EXPECT_EQ(FontFaceName(QString::fromUtf8(family)), QString::fromUtf8(face)) << family;
}
