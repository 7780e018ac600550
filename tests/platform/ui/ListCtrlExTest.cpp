// The list with progress bars: how a status text decides a bar, and on real widgets that the
// bars follow the status texts, the scroll position and the progress column's width, and that
// a list without a progress column is a plain list.
#include "platform/win/ui/CListCtrlEx.h"
#include "platform/win/ui/ListProgressStatus.h"

#include "tests/support/QtApp.h"

#include <QApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ListProgressStatusTest, StatusTextDecidesTheBar)
{
    struct Case {
        const char* status;
        bool shown;
        int value;
    };
    const Case cases[] = {
        {"35%", true, 35},
        {"135%", true, 100},
        {"-2%", false, 0},
        {"0%", true, 0},
        {"100", true, 100},
        {"", false, 0},
        {"取消", false, 0},
        {"失败", true, 0},
        {"成功", true, 100},
        {"abc", true, 0},
        {" 7%", true, 7},
        {"12ab", true, 12},
        {"99999999999999%", true, 100},
        {"Cancelled", false, 0},
        {"Failed", true, 0},
    };
    // The owner's own words, here the English ones.
    const StatusWords words{QStringLiteral("Cancelled"), QStringLiteral("Failed")};
    for (const Case& c : cases) {
        const RowProgress p = ProgressFromStatus(QString::fromUtf8(c.status), words);
        EXPECT_EQ(p.shown, c.shown) << c.status;
        if (c.shown) {
            EXPECT_EQ(p.value, c.value) << c.status;
        }
    }
}

class ListCtrlExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::test::EnsureQtApp<QApplication>();
        list = std::make_unique<CListCtrlEx>();
        list->resize(500, 160);
        for (int c = 0; c < 3; ++c)
            list->InsertColumn(c, QStringLiteral("c%1").arg(c), 100);
    }
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            list->InsertItemWithProgress(i, QString::number(i + 1));
        list->show();
    }
    void Paint()
    {
        list->viewport()->repaint();
        QApplication::processEvents();
    }
    QProgressBar* Bar(int row) const { return list->BarOfRow(row); }

    std::unique_ptr<CListCtrlEx> list;
};

TEST_F(ListCtrlExTest, BarsFollowStatusTextsScrollingAndColumnWidth)
{
    list->m_progressColumn = 1;
    list->m_statusColumn = 2;
    Fill(30);
    list->SetItemText(0, 2, QStringLiteral("35%"));
    list->SetItemText(1, 2, QStringLiteral("取消"));
    list->SetItemText(2, 2, QStringLiteral("成功"));
    Paint();
    ASSERT_NE(Bar(0), nullptr);
    EXPECT_TRUE(Bar(0)->isVisible());
    EXPECT_EQ(Bar(0)->value(), 35);
    EXPECT_FALSE(Bar(1)->isVisible());
    EXPECT_TRUE(Bar(2)->isVisible());
    EXPECT_EQ(Bar(2)->value(), 100);
    EXPECT_FALSE(Bar(3)->isVisible()); // empty status
    // The bar lies inside the progress column of its row, 2 pixels in.
    const int left = list->header()->sectionViewportPosition(1);
    EXPECT_EQ(Bar(0)->geometry().left(), left + 2);
    EXPECT_EQ(Bar(0)->geometry().width(), 100 - 4);
    EXPECT_EQ(Bar(0)->geometry().top(), list->visualItemRect(list->topLevelItem(0)).top() + 2);

    // A wider column widens the bars.
    list->setColumnWidth(1, 160);
    Paint();
    EXPECT_EQ(Bar(0)->geometry().width(), 160 - 4);

    // Scrolling the row off the page hides its bar; a row scrolled into view gets its bar.
    list->SetItemText(29, 2, QStringLiteral("50%"));
    Paint();
    EXPECT_FALSE(Bar(29)->isVisible());
    list->EnsureVisible(29);
    Paint();
    EXPECT_FALSE(Bar(0)->isVisible());
    EXPECT_TRUE(Bar(29)->isVisible());
    EXPECT_EQ(Bar(29)->value(), 50);

    // Clearing removes the bars with the rows.
    list->ClearItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(Bar(0), nullptr);
    EXPECT_TRUE(list->viewport()->findChildren<QProgressBar*>().isEmpty());
}

TEST_F(ListCtrlExTest, WithoutProgressColumnItIsAPlainList)
{
    list->m_progressColumn = -1;
    list->m_statusColumn = 2;
    Fill(3);
    list->SetItemText(0, 2, QStringLiteral("35%"));
    Paint();
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("2"));
    EXPECT_EQ(Bar(0), nullptr);
    EXPECT_TRUE(list->viewport()->findChildren<QProgressBar*>().isEmpty());
}

} // namespace
