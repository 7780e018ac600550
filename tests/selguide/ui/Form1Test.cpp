// The calculator's window on the offscreen platform: what it shows at start, how a changed box
// is corrected at once, and that results follow a change only at the next tick of Timer1,
// one second after the last change.
#include "selguide/ui/Form1.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets its own Form1, built after SetUpTestSuite, and reaches its widgets by object name
// through findChild, so the tests depend on Form1's object names.
class Form1Test : public ::testing::Test {
protected:
    // Widgets need a QApplication. It is made once for the process, before the first fixture
    // builds its Form1.
    static void SetUpTestSuite() { vx::test::EnsureQtApp<QApplication>(); }

    QString Shown(const char* name) const { return form.findChild<QLabel*>(name)->text(); }
    QLineEdit* Box(const char* name) const { return form.findChild<QLineEdit*>(name); }
    QComboBox* Choice(const char* name) const { return form.findChild<QComboBox*>(name); }
    QTimer* Timer() const { return form.findChild<QTimer*>("Timer1"); }
    bool Red(const char* name) const
    {
        const QWidget* w = form.findChild<QWidget*>(name);
        // Line edits colour their typed text with the Text role and labels with WindowText, so the
        // role depends on the widget's type. Only exactly Qt::red counts as red.
        const auto role = qobject_cast<const QLineEdit*>(w) ? QPalette::Text : QPalette::WindowText;
        return w->palette().color(role) == QColor(Qt::red);
    }
    // Waits for the next calculation.
    void Tick()
    {
        // The spy exists before the wait begins, so a timeout during the wait is caught. The
        // two-second limit is longer than the one-second interval. A failed ASSERT returns only
        // from Tick, so the caller's expectations still run.
        QSignalSpy ticks(Timer(), &QTimer::timeout);
        ASSERT_TRUE(ticks.wait(2000));
    }

    Form1 form;
};

} // namespace

TEST_F(Form1Test, OpensWithTheStartResults)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("QN-K2/V2Evod选型指南V3.1"));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form.font().family(), QStringLiteral("宋体"));
    EXPECT_TRUE(form.font().bold());
    EXPECT_FALSE(Box("Text1")->font().bold());
    EXPECT_EQ(Box("Text1")->font().pointSize(), 9);

    EXPECT_EQ(Choice("Combo4")->currentText(), QStringLiteral("QN-V2Evod(75)-4GB"));
    EXPECT_EQ(Choice("Combo2")->currentText(), QStringLiteral("8扫"));
    EXPECT_EQ(Choice("Combo3")->currentText(), QStringLiteral("30 帧/s"));
    EXPECT_EQ(Choice("Combo6")->currentText(), QStringLiteral("25.0 MHz"));
    EXPECT_EQ(Choice("Combo5")->currentText(), QStringLiteral("4096 级"));
    EXPECT_EQ(Choice("Combo8")->currentText(), QStringLiteral("灰度优先"));
    EXPECT_EQ(Choice("Combo7")->currentText(), QStringLiteral("1 X"));

    EXPECT_EQ(Shown("Label12"), QStringLiteral("屏体横向模组个数："));
    EXPECT_EQ(Shown("Label13"), QStringLiteral("4"));
    EXPECT_EQ(Shown("Label15"), QStringLiteral("16"));
    EXPECT_EQ(Shown("Label23"), QStringLiteral("8"));
    EXPECT_EQ(Shown("Label49"), QStringLiteral("( <=576 )"));
    EXPECT_EQ(Shown("Label50"), QStringLiteral("( <=128 )"));
    EXPECT_EQ(Shown("Label28"), QStringLiteral("  1911 秒\n(31.9 分钟)"));
    EXPECT_EQ(Shown("Label31"), QStringLiteral("1(1)"));
    EXPECT_EQ(Shown("Label5"), QStringLiteral("1(1)"));
    EXPECT_EQ(Shown("Label38"), QStringLiteral("(256ns)"));
    EXPECT_EQ(Shown("Label44"), QStringLiteral("816"));
    EXPECT_EQ(Shown("Label46"), QStringLiteral("58.8"));
    EXPECT_TRUE(Shown("Label2").startsWith(QStringLiteral("主要特性:\n1: 同异步双模式全彩控制卡\n2: 存储容量：4GB")));
    // The error label is already red while empty, so only its text shows whether an error was
    // found.
    EXPECT_EQ(Shown("Label48"), QString());
    EXPECT_TRUE(Red("Label48"));
    EXPECT_FALSE(Red("Text6"));
    EXPECT_EQ(form.findChild<QLabel*>("Label44")->alignment(), Qt::AlignCenter);

    // The window is shown first so that its frame and screen geometry are real. A distance of up
    // to 2 pixels from the screen's centre is accepted.
    form.show();
    const QRect screen = form.screen()->availableGeometry();
    EXPECT_LE((form.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(Form1Test, ChangedBoxIsCorrectedAtOnceAndResultsFollowTheNextTick)
{
    // Each setText is corrected before it returns: empty becomes "1", "123456" is capped to
    // "99999", and "3abc" keeps only its leading "3".
    QLineEdit* groups = Box("Text7");
    groups->setText(QString());
    EXPECT_EQ(groups->text(), QStringLiteral("1"));
    groups->setText(QStringLiteral("123456"));
    EXPECT_EQ(groups->text(), QStringLiteral("99999"));
    groups->setText(QStringLiteral("3abc"));
    EXPECT_EQ(groups->text(), QStringLiteral("3"));

    // Nothing is calculated until the timer's second, which the change started anew.
    EXPECT_EQ(Shown("Label23"), QStringLiteral("8"));
    // After 400 ms the timer is partway through its second. A change that failed to restart it
    // would leave about 600 ms, not more than 900.
    QTest::qWait(400);
    Box("Text1")->setText(QStringLiteral("100"));
    EXPECT_GT(Timer()->remainingTime(), 900);
    // Text8 keeps 128 here because the cut to the width of 100 happens only at the tick.
    EXPECT_EQ(Box("Text8")->text(), QStringLiteral("128"));

    Tick();
    EXPECT_EQ(Shown("Label23"), QStringLiteral("2.7"));
    EXPECT_EQ(Shown("Label48"), QStringLiteral("** 模组信息设置错误！      \n**“单卡带载高度”设置错误！      \n"));
    EXPECT_TRUE(Red("Text6"));
    EXPECT_TRUE(Red("Text7"));
    EXPECT_TRUE(Red("Text9"));
    EXPECT_TRUE(Red("Label28"));
    EXPECT_FALSE(Red("Text8"));
    // The load width was cut to the screen width.
    EXPECT_EQ(Box("Text8")->text(), QStringLiteral("100"));
    EXPECT_EQ(Shown("Label13"), QStringLiteral("3.1"));

    // Mending the input turns everything black again at the following calculation.
    groups->setText(QStringLiteral("1"));
    // Fixing Text7 starts the timer again, and this tick recalculates from the fixed value.
    Tick();
    EXPECT_EQ(Shown("Label48"), QString());
    EXPECT_FALSE(Red("Text6"));
    EXPECT_FALSE(Red("Label28"));
}

TEST_F(Form1Test, ChoicesRestartTheTimerAndTicksPickUpATypedModel)
{
    // The same restart check as for the boxes, this time for a choice.
    QTest::qWait(400);
    Choice("Combo5")->setCurrentIndex(0);
    EXPECT_GT(Timer()->remainingTime(), 900);
    EXPECT_EQ(Shown("Label44"), QStringLiteral("816"));

    // A model typed into the model box restarts nothing; the next tick shows its features.
    Choice("Combo4")->lineEdit()->setText(QStringLiteral("QN-K2(75)-1GB"));
    // The timer is still counting from the Combo5 change, so this tick comes within a second.
    Tick();
    EXPECT_EQ(Shown("Label44"), QStringLiteral("18780"));
    EXPECT_EQ(Shown("Label46"), QStringLiteral("84.6"));
    EXPECT_EQ(Shown("Label49"), QStringLiteral("( <=192 )"));
    EXPECT_TRUE(Shown("Label2").contains(QStringLiteral("2: 存储容量：1GB(8Gbit)")));
}
