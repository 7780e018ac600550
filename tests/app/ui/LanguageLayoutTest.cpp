// The shipped languages in the real main window: Arabic and Persian lay the main window and the
// dialogs out right to left, the others left to right; every language shows its own texts, and
// whole wherever English does. Pictures of the main window in English, Arabic and Russian are
// saved as main-window-<language>.png in the test binary folder.
#include "MainWindowFixture.h"

#include "app/LanguageChoice.h"
#include "app/ui/CSoftSetDialog.h"
#include "app/ui/EditorPanels.h"
#include "hardware/ui/CTimerBrightnessSetDialog.h"

#include <algorithm>
#include <set>
#include <string>

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

class LanguageLayoutTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        MainWindowTest::TearDown();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    MainWindowParts PanelParts()
    {
        MainWindowParts parts = Parts();
        parts.createPanel = [this](PanelKind kind, QWidget* parent) {
            return CreateEditorPanel(kind, parent, m_services, vx::ProgramFolder());
        };
        return parts;
    }

    // The main window with a program, a text area and a clock area, the clock selected.
    CVexaloDlg& StartWithAreas()
    {
        CVexaloDlg& w = Start(PanelParts());
        w.Tree()->setCurrentItem(w.Tree()->topLevelItem(0)->child(0));
        Command(cmd::kAddTextArea);
        Command(cmd::kAddClockArea);
        w.resize(1000, 720);
        w.show();
        QApplication::processEvents();
        return w;
    }

    void SavePicture(QWidget& w, const char* language)
    {
        QApplication::processEvents();
        const QString out = QStringLiteral(VEXALO_TEST_BIN_DIR "/main-window-%1.png").arg(QLatin1String(language));
        EXPECT_TRUE(w.grab().save(out)) << out.toStdString();
    }

    vx::PanelServices m_services;
};

// A text that does not fit its control: the control's place among the widgets under the window
// (the same in every language), and a description.
struct CutText {
    int place;
    QString what;
};

// The texts a window shows: the places of the controls with a text, and the texts cut.
struct ShownTexts {
    std::set<int> shown;
    std::vector<CutText> cut;
};

// The visible texts under `root` (labels, buttons, lists to choose from, group titles).
ShownTexts LookAt(const QWidget* root)
{
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    ShownTexts texts;
    for (const QWidget* w : all) {
        if (!w->isVisible())
            continue;
        QString text;
        bool fits = true;
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            text = l->text();
            if (l->buddy())
                text.remove('&');
            fits = l->wordWrap() || l->textFormat() == Qt::RichText ||
                l->fontMetrics().horizontalAdvance(text) <= l->contentsRect().width();
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            text = static_cast<const QAbstractButton*>(w)->text();
            fits = w->sizeHint().width() <= w->width();
        } else if (const auto* b = qobject_cast<const QPushButton*>(w)) {
            text = b->text();
            text.remove('&');
            fits = b->fontMetrics().horizontalAdvance(text) + 6 <= b->width();
        } else if (const auto* c = qobject_cast<const QComboBox*>(w); c && !c->isEditable()) {
            text = c->currentText();
            fits = c->fontMetrics().horizontalAdvance(text) + 24 <= c->width();
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            text = g->title();
            fits = g->fontMetrics().horizontalAdvance(text) + 16 <= g->width();
        }
        if (text.isEmpty())
            continue;
        const int place = int(all.indexOf(w));
        texts.shown.insert(place);
        if (!fits)
            texts.cut.push_back({place,
                                 QStringLiteral("%1 %2 '%3'")
                                     .arg(QLatin1String(w->metaObject()->className()))
                                     .arg(w->objectName(), text)});
    }
    return texts;
}

// The left edge of a widget in the coordinates of `top`.
int LeftIn(const QWidget* w, const QWidget* top)
{
    return w->mapTo(top, QPoint(0, 0)).x();
}

// Whether the horizontal box layouts of the dialog run in the given direction: in each one with
// two visible widgets or more, the first one added stands to the left (LTR) or to the right
// (RTL) of the next. Returns the number of layouts looked at.
int CheckRowsRun(QDialog& dialog, Qt::LayoutDirection direction)
{
    int rows = 0;
    for (QBoxLayout* row : dialog.findChildren<QBoxLayout*>()) {
        if (row->direction() != QBoxLayout::LeftToRight)
            continue;
        std::vector<QWidget*> widgets;
        for (int i = 0; i < row->count(); ++i)
            if (QWidget* w = row->itemAt(i)->widget(); w && w->isVisible())
                widgets.push_back(w);
        if (widgets.size() < 2)
            continue;
        ++rows;
        const int first = LeftIn(widgets[0], &dialog), second = LeftIn(widgets[1], &dialog);
        if (direction == Qt::RightToLeft)
            EXPECT_GT(first, second) << dialog.metaObject()->className();
        else
            EXPECT_LT(first, second) << dialog.metaObject()->className();
    }
    return rows;
}

// Opens the dialog over `parent` and checks its direction and texts; `picture` names the file
// its picture is saved to in the test binary folder (none when null).
template <class Dialog>
void CheckDialog(QWidget* parent, Qt::LayoutDirection direction, const char* picture = nullptr)
{
    Dialog dialog(parent);
    dialog.show();
    QApplication::processEvents();
    if (picture) {
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(VEXALO_TEST_BIN_DIR "/") + QLatin1String(picture)));
    }
    EXPECT_EQ(dialog.layoutDirection(), direction) << dialog.metaObject()->className();
    EXPECT_GT(CheckRowsRun(dialog, direction), 0) << dialog.metaObject()->className();
    // The push buttons carry texts of the language file, none empty.
    for (QPushButton* b : dialog.template findChildren<QPushButton*>())
        if (b->isVisible() && b->icon().isNull()) {
            EXPECT_FALSE(b->text().isEmpty()) << dialog.metaObject()->className();
        }
    dialog.reject();
}

} // namespace

TEST_F(LanguageLayoutTest, ArabicLaysTheMainWindowAndTwoDialogsOutRightToLeft)
{
    Setting("CONFIG", "Language", "5");
    CVexaloDlg& w = StartWithAreas();
    ASSERT_EQ(g_langText.languageNumber, 5);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(w.isRightToLeft());
    EXPECT_TRUE(w.menuBar()->isRightToLeft());
    // The menus start at the right: File is right of Settings.
    EXPECT_GT(w.menuBar()->actionGeometry(w.TopMenu(0)->menuAction()).left(),
              w.menuBar()->actionGeometry(w.TopMenu(1)->menuAction()).left());
    EXPECT_EQ(w.TopMenu(0)->title(), QString::fromUtf8("ملف"));
    // The tree stands at the right of the panels.
    const QWidget* panel = w.Panel(PanelKind::Area)->Widget();
    EXPECT_GT(LeftIn(w.Tree(), &w), LeftIn(panel, &w));
    EXPECT_GT(LeftIn(w.Tree(), &w), w.width() / 2);
    SavePicture(w, "arabic");

    CheckDialog<CSoftSetDialog>(&w, Qt::RightToLeft, "soft-set-arabic.png");
    CheckDialog<CTimerBrightnessSetDialog>(&w, Qt::RightToLeft, "timer-brightness-arabic.png");
}

TEST_F(LanguageLayoutTest, SwitchingLanguagesTurnsTheLayoutAndTheTexts)
{
    CVexaloDlg& w = StartWithAreas();
    ASSERT_EQ(g_langText.languageNumber, 2);
    EXPECT_FALSE(w.isRightToLeft());
    const QString englishFile = w.TopMenu(0)->title();
    const int englishTreeLeft = LeftIn(w.Tree(), &w);
    SavePicture(w, "english");

    struct Case {
        UINT command;
        int number;
        Qt::LayoutDirection direction;
    } cases[] = {
        {cmd::kLang4, 4, Qt::LeftToRight}, {cmd::kLang5, 5, Qt::RightToLeft}, {cmd::kLang6, 6, Qt::RightToLeft},
        {cmd::kLang7, 7, Qt::LeftToRight}, {cmd::kLang8, 8, Qt::LeftToRight}, {cmd::kLang9, 9, Qt::LeftToRight},
        {cmd::kLang3, 3, Qt::LeftToRight}, {cmd::kLang2, 2, Qt::LeftToRight},
    };
    for (const Case& c : cases) {
        Command(c.command);
        QApplication::processEvents();
        SCOPED_TRACE(c.number);
        EXPECT_EQ(g_langText.languageNumber, c.number);
        EXPECT_EQ(LanguageLayoutDirection(c.number), c.direction);
        EXPECT_EQ(w.layoutDirection(), c.direction);
        EXPECT_EQ(w.Tree()->layoutDirection(), c.direction);
        if (c.number != 2) {
            EXPECT_NE(w.TopMenu(0)->title(), englishFile);
        }
        EXPECT_EQ(LeftIn(w.Tree(), &w) > w.width() / 2, c.direction == Qt::RightToLeft);
        if (c.number == 4)
            SavePicture(w, "russian");
        CheckDialog<CSoftSetDialog>(&w, c.direction);
    }
    EXPECT_EQ(w.TopMenu(0)->title(), englishFile);
    EXPECT_EQ(LeftIn(w.Tree(), &w), englishTreeLeft);
    for (int n : {0, 1, 2, 3, 4, 7, 8, 9, 10, -1})
        EXPECT_EQ(LanguageLayoutDirection(n), Qt::LeftToRight) << n;
}

// Every text of the main window, its editor panels and two dialogs is shown in every language
// wherever English shows one, and whole wherever it is whole in English.
TEST_F(LanguageLayoutTest, EveryLanguageShowsItsTextsWhereEnglishDoes)
{
    CVexaloDlg& w = StartWithAreas();
    QTreeWidgetItem* program = w.Tree()->topLevelItem(0)->child(0);
    const std::vector<QTreeWidgetItem*> nodes = {program, program->child(0), program->child(1)};

    // What the program, the two areas and the two dialogs show.
    auto lookAtAll = [&] {
        std::vector<ShownTexts> views;
        for (QTreeWidgetItem* node : nodes) {
            w.Tree()->setCurrentItem(node);
            QApplication::processEvents();
            SendMessage(w.Handle(), WM_TIMER, kTimerStatus, 0);
            views.push_back(LookAt(&w));
        }
        for (QDialog* d : std::initializer_list<QDialog*>{new CSoftSetDialog(&w), new CTimerBrightnessSetDialog(&w)}) {
            d->show();
            QApplication::processEvents();
            views.push_back(LookAt(d));
            d->reject();
            delete d;
        }
        return views;
    };
    const std::vector<ShownTexts> english = lookAtAll();
    for (UINT command :
         {cmd::kLang1, cmd::kLang3, cmd::kLang4, cmd::kLang5, cmd::kLang6, cmd::kLang7, cmd::kLang8, cmd::kLang9}) {
        Command(command);
        QApplication::processEvents();
        const std::vector<ShownTexts> views = lookAtAll();
        ASSERT_EQ(views.size(), english.size());
        for (size_t view = 0; view < views.size(); ++view) {
            const auto where = [&] {
                return "language " + std::to_string(g_langText.languageNumber) + ", view " + std::to_string(view);
            };
            EXPECT_EQ(views[view].shown, english[view].shown) << where();
            for (const CutText& c : views[view].cut) {
                const bool cutInEnglish = std::any_of(english[view].cut.begin(), english[view].cut.end(),
                                                      [&c](const CutText& e) { return e.place == c.place; });
                if (!cutInEnglish)
                    ADD_FAILURE() << where() << ": " << c.what.toStdString();
            }
        }
    }
}
