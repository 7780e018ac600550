/*
 * Supplies the shared plumbing for panel views. Bind creates a message window whose messages go to
 * a logic callback, and the destructor destroys that window. The factory helpers create controls
 * tagged with dialog ids, so Item and GetDlgItem can find them later, and the text helpers fill
 * labels, buttons and combos from the language file. The free Set functions write a control's
 * value with its signals blocked, so a view's refresh does not feed back into its logic.
 */
#include "program/ui/CPanelView.h"

#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/CompactButton.h"
#include "platform/win/ui/DlgItem.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

CPanelView::CPanelView(QWidget* parent) : QWidget(parent)
{}

CPanelView::~CPanelView()
{
    // Only a view that called Bind owns a window to destroy.
    if (m_hwnd)
        DestroyMessageWindow(m_hwnd);
}

void CPanelView::Bind(std::function<LRESULT(UINT, WPARAM, LPARAM)> proc)
{
    // The callback is moved into the window's handler and the handle argument is dropped, because
    // the view keeps the handle in m_hwnd.
    m_hwnd =
        CreateMessageWindow([proc = std::move(proc)](HWND, UINT m, WPARAM w, LPARAM l) { return proc(m, w, l); }, this);
}

void CPanelView::OnTextEdited(int id, std::function<void(const QString&)> handler)
{
    // Does nothing when the id is missing or is not a QLineEdit; the connection is tied to this
    // view, so it ends when the view is destroyed.
    if (auto* edit = qobject_cast<QLineEdit*>(Item(id)))
        connect(edit, &QLineEdit::textEdited, this, std::move(handler));
}

QLabel* CPanelView::Label(int id, const QString& text)
{
    return SetDlgCtrlId(new QLabel(text, this), id);
}

QComboBox* CPanelView::Combo(int id, bool editable)
{
    auto* c = SetDlgCtrlId(new QComboBox(this), id);
    c->setEditable(editable);
    return c;
}

QLineEdit* CPanelView::Edit(int id, int maxLength, bool digitsOnly)
{
    auto* e = SetDlgCtrlId(new QLineEdit(this), id);
    // Zero or less keeps QLineEdit's default maximum length.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (digitsOnly)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

QCheckBox* CPanelView::Check(int id, const QString& text)
{
    return SetDlgCtrlId(new QCheckBox(text, this), id);
}

QPushButton* CPanelView::Button(int id, const QString& text)
{
    return SetDlgCtrlId(new QPushButton(text, this), id);
}

QPushButton* CPanelView::SmallButton(int id, const QString& text)
{
    return SetDlgCtrlId(new CompactButton(text, this), id);
}

CColorPicker* CPanelView::Picker(int id)
{
    auto* p = SetDlgCtrlId(new CColorPicker(this), id);
    // The fixed 40 by 20 pixel size gives every picker in a layout the same size.
    p->setFixedSize(40, 20);
    return p;
}

QString CPanelView::Text(const QString& section, int key)
{
    return LoadLangText(g_langText, section, key);
}

QWidget* CPanelView::Item(int id) const
{
    // The panel's own controls first: pages inside a panel may reuse its ids.
    if (auto* own = findChild<QWidget*>(DlgItemName(id), Qt::FindDirectChildrenOnly))
        return own;
    // Otherwise the general GetDlgItem lookup decides.
    return GetDlgItem(this, id);
}

void CPanelView::SetText(int id, const QString& section, int key)
{
    QWidget* w = Item(id);
    const QString text = Text(section, key);
    // Other kinds of control, and a missing id, are left unchanged.
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

void CPanelView::FillCombo(int id, const QString& section, int first, int last)
{
    auto* c = qobject_cast<QComboBox*>(Item(id));
    if (!c)
        return;
    // Blocking signals keeps the clear and the refill from reporting index changes to handlers.
    const QSignalBlocker block(c);
    // Its width follows its texts, also when the language changes while it is shown.
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The index is remembered before clearing; for example, index 2 survives refilling keys 1101
    // to 1103 and is set again afterwards.
    const int index = c->currentIndex();
    c->clear();
    for (int k = first; k <= last; ++k)
        c->addItem(Text(section, k));
    // An empty selection is not restored, so the combo keeps the first item that addItem selected.
    if (index >= 0)
        c->setCurrentIndex(index);
}

void SetComboIndex(QComboBox* combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

void SetEditText(QLineEdit* edit, const QString& text)
{
    // Skipping equal text keeps the caret and selection of an edit the user is typing in, since
    // setText would reset them.
    if (edit->text() == text)
        return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

void SetChecked(QCheckBox* box, bool on)
{
    const QSignalBlocker block(box);
    box->setChecked(on);
}
