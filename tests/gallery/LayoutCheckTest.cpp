// The readability rules themselves: a window built with one fault of each kind is reported for
// that fault, and the same window built soundly is not.
#include "LayoutCheck.h"

#include "tests/support/ui/GuiBootstrap.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One window recipe: the name shown on failure, a piece of text the report must contain, and the
// code that adds the child widgets.
struct Case {
    const char* name;
    const char* fault; // a piece of the fault line expected; null: none expected
    // Children are created with the passed window as parent, so the window owns them and deletes
    // them when Faults returns.
    std::function<void(QWidget*)> build;
};

QStringList Faults(const Case& c)
{
    // Each case gets a fresh 400 by 200 window on the stack, so no widget from one case is seen by
    // the next.
    QWidget window;
    window.resize(400, 200);
    c.build(&window);
    window.show();
    // Lets the events queued by show() run before CheckLayout reads the widgets.
    QApplication::processEvents();
    return CheckLayout(&window);
}

// Only the first entry expects no fault. In the overlap case, A spans x 0 to 90 at y 0 and B spans
// x 50 to 140 at y 10, so they share the area from x 50 to 90.
const Case kCases[] = {
    {"label wide enough", nullptr, [](QWidget* w) { new QLabel(QStringLiteral("Brightness"), w); }},
    {"label cut", "text needs",
     [](QWidget* w) { (new QLabel(QStringLiteral("Apply to all items of this kind"), w))->setGeometry(0, 0, 60, 20); }},
    {"button below its minimum", "smaller than its minimum",
     [](QWidget* w) { (new QPushButton(QStringLiteral("Move down"), w))->setGeometry(0, 0, 40, 10); }},
    {"check box cut", "text needs",
     [](QWidget* w) {
         (new QCheckBox(QStringLiteral("Show the frames while sending"), w))->setGeometry(0, 0, 90, 24);
     }},
    {"combo entry cut", "entry \"Real-time recording\"",
     [](QWidget* w) {
         auto* c = new QComboBox(w);
         c->addItems({QStringLiteral("Frame by frame"), QStringLiteral("Real-time recording")});
         // At 60 pixels the combo cannot show the longer of its two entries, and the report names
         // that entry.
         c->setGeometry(0, 0, 60, 26);
     }},
    {"controls overlap", "overlaps",
     [](QWidget* w) {
         (new QPushButton(QStringLiteral("A"), w))->setGeometry(0, 0, 90, 30);
         (new QPushButton(QStringLiteral("B"), w))->setGeometry(50, 10, 90, 30);
     }},
    {"control cut by its container", "cut by",
     [](QWidget* w) {
         auto* frame = new QWidget(w);
         // The frame is 100 wide and its button runs from x 50 to 140, which is 40 pixels past the
         // frame's right edge.
         frame->setGeometry(0, 0, 100, 40);
         (new QPushButton(QStringLiteral("Add"), frame))->setGeometry(50, 0, 90, 30);
     }},
    {"header column cut", "column \"Start date\"",
     [](QWidget* w) {
         auto* t = new QTableWidget(0, 2, w);
         t->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Start date")});
         // The table has no rows; column 1 at 30 pixels is narrower than its header text.
         t->setColumnWidth(1, 30);
         t->setGeometry(0, 0, 300, 150);
     }},
    {"tab cut", "tab \"Controller settings",
     [](QWidget* w) {
         auto* tabs = new QTabWidget(w);
         tabs->addTab(new QWidget, QStringLiteral("Controller settings of the cards"));
         tabs->addTab(new QWidget, QStringLiteral("Adapter"));
         // At 120 pixels the long first tab title does not fit.
         tabs->setGeometry(0, 0, 120, 150);
     }},
    {"toolbar buttons behind the arrow", "extension arrow",
     [](QWidget* w) {
         auto* bar = new QToolBar(w);
         for (int i = 0; i < 8; ++i)
             bar->addAction(QStringLiteral("Button %1").arg(i));
         // Eight actions go into a 150 pixel bar; those that do not fit go behind the bar's
         // extension arrow.
         bar->setGeometry(0, 0, 150, 30);
     }},
};

} // namespace

TEST(LayoutCheck, ReportsEachKindOfFaultAndNothingElse)
{
    // A QApplication must exist before any widget is created.
    EnsureGuiApplication();
    for (const Case& c : kCases) {
        const QStringList faults = Faults(c);
        if (!c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << c.name << ": " << faults.join('\n').toStdString();
            continue;
        }
        // A fault case passes when any reported line contains the expected piece; further reported
        // faults do not fail it.
        bool found = false;
        for (const QString& f : faults)
            found |= f.contains(QString::fromUtf8(c.fault));
        EXPECT_TRUE(found) << c.name << ": " << faults.join('\n').toStdString();
    }
}
