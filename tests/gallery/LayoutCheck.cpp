/*
 * Checks a shown window's visible controls against readability rules and returns one text line per
 * fault. A Checker walks the widget tree once from the window, treating widgets that have visible
 * children as containers and the rest, plus the fixed list of control classes, as controls; each
 * control is checked for minimum size, clipping by its containers and whether its text fits, and
 * is collected. Only after the walk does it compare every pair of collected controls for overlap,
 * so Run must walk first. Each Checker is meant for one Run; CheckLayout makes a fresh one per
 * call.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <cmath>
#include <vector>

namespace {

// Formats a size as width x height, e.g. 80x24.
QString Size(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Drops every mnemonic ampersand and collapses whitespace, so "&Save  as\n" becomes "Save as".
QString PlainText(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.simplified();
}

// Controls the rules look at as a whole; everything else with visible children is a container
// whose children are looked at instead.
bool IsControl(const QWidget* w)
{
    // Tested first because QScrollArea is also a QAbstractScrollArea, which would otherwise make
    // it a control.
    if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QToolBar*>(w) || qobject_cast<const QScrollArea*>(w))
        return false;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
        qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabBar*>(w) ||
        qobject_cast<const QAbstractScrollArea*>(w))
        return true;
    // Any other widget is a control only if it has no visible child widget that is not a window.
    for (const QObject* o : w->children())
        if (auto* c = qobject_cast<const QWidget*>(o); c && !c->isWindow() && c->isVisible())
            return false;
    return true;
}

// Parts of Qt's own widgets that are no control of ours.
bool IsSkipped(const QWidget* w)
{
    // Compared by class name, since these Qt classes cannot be cast to; the menu bar is matched by
    // cast.
    const char* name = w->metaObject()->className();
    return qstrcmp(name, "QToolBarSeparator") == 0 || qstrcmp(name, "QToolBarExtension") == 0 ||
        qstrcmp(name, "QSizeGrip") == 0 || qstrcmp(name, "QRubberBand") == 0 ||
        qobject_cast<const QMenuBar*>(w) != nullptr;
}

class Checker {
public:
    explicit Checker(const QWidget* window) : m_window(window) {}

    QStringList Run()
    {
        Walk(m_window);
        CheckOverlaps();
        return m_faults;
    }

private:
    // Prefixes the fault with the control's short name from DescribeControl.
    void Fault(const QWidget* w, const QString& what) { m_faults << DescribeControl(w) + QStringLiteral(": ") + what; }

    void Walk(const QWidget* parent)
    {
        // Hidden widgets are skipped with their whole subtree, and so are child windows and Qt's
        // own parts.
        for (const QObject* o : parent->children()) {
            auto* w = qobject_cast<const QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisible() || IsSkipped(w))
                continue;
            // Toolbars and group boxes are checked themselves and, not being controls, are still
            // walked into below.
            if (auto* bar = qobject_cast<const QToolBar*>(w))
                CheckToolBar(bar);
            if (auto* box = qobject_cast<const QGroupBox*>(w))
                CheckMinimum(box);
            if (IsControl(w)) {
                m_controls.push_back(w);
                CheckControl(w);
            } else {
                Walk(w);
            }
        }
    }

    void CheckMinimum(const QWidget* w)
    {
        // An invalid hint, such as a widget with no minimum, raises no fault.
        const QSize hint = w->minimumSizeHint();
        if (hint.isValid() && (w->width() < hint.width() || w->height() < hint.height()))
            Fault(w, QStringLiteral("%1 is smaller than its minimum %2").arg(Size(w->size()), Size(hint)));
    }

    void CheckControl(const QWidget* w)
    {
        // A tab bar's minimum counts the scroll arrows it shows only when its tabs do not fit;
        // its tabs are checked one by one instead.
        if (!qobject_cast<const QTabBar*>(w))
            CheckMinimum(w);
        CheckClipping(w);
        if (auto* label = qobject_cast<const QLabel*>(w))
            CheckLabel(label);
        else if (auto* button = qobject_cast<const QAbstractButton*>(w))
            CheckButton(button);
        else if (auto* combo = qobject_cast<const QComboBox*>(w))
            CheckCombo(combo);
        else if (auto* tabs = qobject_cast<const QTabBar*>(w))
            CheckTabs(tabs);
        else if (auto* edit = qobject_cast<const QLineEdit*>(w))
            CheckEdit(edit);
        // Header checks run besides the else-if chain, since table and tree views match none of
        // its casts.
        if (auto* view = qobject_cast<const QTableView*>(w); view && view->horizontalHeader()->isVisible())
            CheckHeader(view->horizontalHeader());
        if (auto* view = qobject_cast<const QTreeView*>(w); view && !view->isHeaderHidden())
            CheckHeader(view->header());
    }

    // The control lies wholly inside every container up to the window (a scrolled view's
    // contents excepted).
    void CheckClipping(const QWidget* w)
    {
        // Compares rectangles in window coordinates, climbing from the parent to the window and
        // reporting only the first container that cuts the control. Example: a 20x10 button at x
        // 90 inside a group box 100 pixels wide at x 0 spans 90 to 109, so it is cut by the group
        // box.
        QRect r(w->mapTo(m_window, QPoint(0, 0)), w->size());
        for (const QWidget* p = w->parentWidget(); p && p != m_window; p = p->parentWidget()) {
            // Inside a scroll area's viewport the contents may run past the visible part, so the
            // rest of the climb and the window test are skipped.
            if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
                return;
            const QRect room(p->mapTo(m_window, QPoint(0, 0)), p->size());
            if (!room.contains(r)) {
                Fault(w, QStringLiteral("cut by %1").arg(DescribeControl(p)));
                return;
            }
        }
        // Reached only when no container cut it; the window's own rectangle is the last bound.
        if (!m_window->rect().contains(r))
            Fault(w, QStringLiteral("reaches outside the window"));
    }

    void CheckLabel(const QLabel* label)
    {
        // Labels with no text or with a picture are not measured.
        if (label->text().isEmpty() || label->pixmap().isNull() == false)
            return;
        if (label->wordWrap()) {
            // A wrapped label's width is taken as given; only the height its text needs at that
            // width is compared.
            const int need = label->heightForWidth(label->width());
            if (need > label->height())
                Fault(label,
                      QStringLiteral("wrapped text needs %1 pixels of height, has %2").arg(need).arg(label->height()));
            return;
        }
        const QSize need = label->sizeHint();
        if (need.width() > label->width() || need.height() > label->height())
            Fault(label, QStringLiteral("text needs %1, has %2").arg(Size(need), Size(label->size())));
    }

    void CheckButton(const QAbstractButton* button)
    {
        if (button->text().isEmpty())
            return;
        const QSize need = button->sizeHint();
        if (need.width() > button->width() || need.height() > button->height())
            Fault(button, QStringLiteral("text needs %1, has %2").arg(Size(need), Size(button->size())));
    }

    // The widest entry, as the combo box itself measures its contents. A box made to show
    // only its chosen entry of a long open list (font families) shows every entry whole in
    // its drop-down list instead.
    void CheckCombo(const QComboBox* combo)
    {
        // Such a box is only faulted when both its list's minimum width and its own width are
        // below the widest entry's width in the list.
        if (combo->sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon) {
            QAbstractItemView* list = combo->view();
            const int need = list->sizeHintForColumn(0);
            if (std::max(list->minimumWidth(), combo->width()) < need)
                Fault(combo, QStringLiteral("its list needs %1 pixels, has %2").arg(need).arg(list->minimumWidth()));
            return;
        }
        const QFontMetrics fm = combo->fontMetrics();
        int width = 0;
        int widest = -1;
        bool icons = false;
        for (int i = 0; i < combo->count(); ++i) {
            // An icon adds its width and 4 pixels of spacing to the entry's text width.
            int w = fm.boundingRect(combo->itemText(i)).width();
            if (!combo->itemIcon(i).isNull()) {
                w += combo->iconSize().width() + 4;
                icons = true;
            }
            if (w > width) {
                width = w;
                widest = i;
            }
        }
        // A box with no entries has nothing to measure.
        if (widest < 0)
            return;
        // The content height is the font height rounded up, at least 14, plus 2, and is raised to
        // fit icons below.
        QSize contents(width, std::max(int(std::ceil(QFontMetricsF(fm).height())), 14) + 2);
        if (icons)
            contents.setHeight(std::max(contents.height(), combo->iconSize().height() + 2));
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.subControls = QStyle::SC_All;
        // The style turns the content size into the whole box, with frame and arrow.
        const QSize need = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, combo);
        if (need.width() > combo->width())
            Fault(combo,
                  QStringLiteral("entry \"%1\" needs %2 pixels, has %3")
                      .arg(combo->itemText(widest))
                      .arg(need.width())
                      .arg(combo->width()));
    }

    void CheckTabs(const QTabBar* bar)
    {
        // Horizontal padding the style adds to each tab, taken once for all tabs.
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            const QRect r = bar->tabRect(i);
            int need = bar->fontMetrics().horizontalAdvance(PlainText(bar->tabText(i))) + space;
            if (!bar->tabIcon(i).isNull())
                need += bar->iconSize().width() + 4;
            if (need > r.width())
                Fault(
                    bar,
                    QStringLiteral("tab \"%1\" needs %2 pixels, has %3").arg(bar->tabText(i)).arg(need).arg(r.width()));
            // A tab may fit its text yet still lie partly beyond the bar's edge.
            if (!bar->rect().contains(r))
                Fault(bar, QStringLiteral("tab \"%1\" lies outside the tab bar").arg(bar->tabText(i)));
        }
    }

    void CheckEdit(const QLineEdit* edit)
    {
        // Short values (numbers, codes) are read whole.
        if (edit->text().isEmpty() || edit->maxLength() > 16)
            return;
        // The width, minus 8 pixels, is what the value is measured against.
        const int room = edit->width() - 8;
        const int need = edit->fontMetrics().horizontalAdvance(edit->text());
        if (need > room)
            Fault(edit, QStringLiteral("value \"%1\" needs %2 pixels, has %3").arg(edit->text()).arg(need).arg(room));
    }

    void CheckHeader(const QHeaderView* header)
    {
        // Margin counted on both sides of each section's title.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QAbstractItemModel* model = header->model();
        if (!model)
            return;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const QString text = model->headerData(i, header->orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const int need = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
            const int size = header->sectionSize(i);
            // Only the part of the section inside the header counts: with a 300-pixel header, a
            // 100-pixel section at 250 shows 50.
            const int shown = std::min(size, header->width() - header->sectionViewportPosition(i));
            if (need > shown)
                Fault(header, QStringLiteral("column \"%1\" needs %2 pixels, shows %3").arg(text).arg(need).arg(shown));
        }
    }

    void CheckToolBar(const QToolBar* bar)
    {
        // A visible extension arrow means the toolbar could not fit all its buttons.
        for (const QObject* o : bar->children())
            if (auto* b = qobject_cast<const QWidget*>(o);
                b && qstrcmp(b->metaObject()->className(), "QToolBarExtension") == 0 && b->isVisible())
                Fault(bar, QStringLiteral("buttons hidden behind the extension arrow"));
        // Every visible, non-separator action whose button is hidden is reported by its text.
        for (QAction* a : bar->actions())
            if (QWidget* b = bar->widgetForAction(a); b && a->isVisible() && !a->isSeparator() && !b->isVisible())
                Fault(bar, QStringLiteral("button \"%1\" not shown").arg(PlainText(a->text())));
    }

    void CheckOverlaps()
    {
        // Each rectangle is mapped once; every pair is then compared, so n controls make n(n-1)/2
        // tests and each overlap is reported once.
        std::vector<QRect> rects;
        for (const QWidget* w : m_controls)
            rects.emplace_back(w->mapTo(m_window, QPoint(0, 0)), w->size());
        for (std::size_t i = 0; i < m_controls.size(); ++i)
            for (std::size_t j = i + 1; j < m_controls.size(); ++j)
                if (rects[i].intersects(rects[j]))
                    m_faults << QStringLiteral("%1 overlaps %2")
                                    .arg(DescribeControl(m_controls[i]), DescribeControl(m_controls[j]));
    }

    // The window all positions are mapped into and the bound for clipping.
    const QWidget* m_window;
    // Controls in walk order, filled by Walk and read by CheckOverlaps.
    std::vector<const QWidget*> m_controls;
    QStringList m_faults;
};

} // namespace

// Builds a name such as QPushButton#ok "Save as": text from a label, button or group box title,
// cut to 40 characters after its ampersands are dropped.
QString DescribeControl(const QWidget* w)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (auto* box = qobject_cast<const QGroupBox*>(w))
        text = box->title();
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        d += QLatin1Char('#') + w->objectName();
    if (!text.isEmpty())
        d += QStringLiteral(" \"%1\"").arg(PlainText(text).left(40));
    return d;
}

// A fresh Checker per call, so faults and collected controls never carry over between windows.
QStringList CheckLayout(const QWidget* window)
{
    return Checker(window).Run();
}
