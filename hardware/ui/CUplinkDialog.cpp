/*
 * Builds the cascade page of the screen-parameter dialog: rows and columns edits, a card grid, the
 * focused card's number, width and height, eight cascade-order buttons and a refresh button.
 * m_cards holds the layout the grid shows. Every edit change reads all five edits, clamps the
 * value that changed, updates m_cards and the grid, and then copies m_cards into g_cardLayout.
 * Refresh and renumbering order clicks compute the screen size, check the card numbers and push
 * the cascade through m_links. HostedUplinkPage lets the screen-parameter dialog host the page,
 * reload it and refuse to leave while the numbers fail the check.
 */
#include "hardware/ui/CUplinkDialog.h"

#include "hardware/CardLayoutModel.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/FrameGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/win/ui/DialogKeys.h"
#include "platform/gdi/Colorref.h"
#include "platform/gdi/Draw.h"
#include "platform/grid/ui/CGridCtrl.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/MessageBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace sp = vx::sp;

namespace {

constexpr char kSection[] = "DIALOG_UPLINK";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

constexpr vx::COLORREF kCardBack = vx::MakeColorref(180, 220, 244);
constexpr vx::COLORREF kCardText = vx::MakeColorref(0, 0, 0);
constexpr vx::COLORREF kNoCardBack = vx::MakeColorref(220, 220, 220);
constexpr vx::COLORREF kHeaderBack = vx::MakeColorref(14, 164, 203);
constexpr int kHeaderSize = 24;
constexpr int kCardCellSize = 80;
constexpr int kCellFontHeight = -13; // 10 points
constexpr unsigned kCellFormat = vx::DT_CENTER | vx::DT_VCENTER;

// The picture of an order button: the path of the order over a 3 x 3 grid of cards, drawn in
// `pen` on white.
QPixmap OrderPicture(int order, const QColor& pen)
{
    // Cells are 12 pixels apart, so the path points sit at 6, 18 and 30 in each direction of the
    // 36-pixel picture.
    constexpr int kSide = 36, kCells = 3;
    CardCell cells[kCells * kCells] = {};
    NumberCardsInOrder(cells, kCells, kCells, order);
    QPointF path[kCells * kCells];
    for (int i = 0; i < kCells * kCells; ++i) {
        const int r = i / kCells, c = i % kCells;
        // Card number n becomes point n-1 of the path, so the line visits the cards in numbering
        // order. For example, cell index 4 (row 1, column 1) lands at (18, 18).
        path[cells[i].number() - 1] = QPointF(6 + c * 12, 6 + r * 12);
    }
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(pen, 2));
    p.drawPolyline(path, kCells * kCells);
    p.setBrush(pen);
    // The dot marks where the order starts: the card numbered 1.
    p.drawEllipse(path[0], 3, 3);
    return picture;
}

// The value of an edit's digits: 0 for an empty edit or one holding anything but digits (a
// paste), the largest unsigned for more digits than it holds.
unsigned EditValue(const QLineEdit* edit)
{
    const QString text = edit->text();
    // For example, "12a" and "" both give 0, so a paste of anything but digits reads as zero.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
        return 0;
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok);
    // Text too long for toULongLong, or above UINT_MAX, gives UINT_MAX, which the clamp then
    // brings back into range.
    return !ok || v > UINT_MAX ? UINT_MAX : unsigned(v);
}

CascadeLinks WindowLinks(HWND mainWnd, HWND outputWnd)
{
    CascadeLinks links;
    // lParam 1: the codes of the cascade push do not use it.
    links.deviceCommand = [mainWnd](int code) { return SendMessage(mainWnd, WM_DEVICE_COMMAND, WPARAM(code), 1); };
    links.showCardLayout = [outputWnd] { SendMessage(outputWnd, WM_SHOW_CARD_LAYOUT, 0, 0); };
    return links;
}

} // namespace

CUplinkDialog::CUplinkDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : CUplinkDialog(WindowLinks(mainWnd, outputWnd), parent)
{}

CUplinkDialog::CUplinkDialog(CascadeLinks links, QWidget* parent) : QWidget(parent), m_links(std::move(links))
{
    // Links the caller left unset fall back to the global message wait and the global output frame
    // size, both read at each call.
    if (!m_links.waitWithMessages)
        m_links.waitWithMessages = [](unsigned ms) { WaitWithMessages(ms); };
    if (!m_links.outputFrameSize)
        m_links.outputFrameSize = [] { return std::pair(g_outputFrameWidth.load(), g_outputFrameHeight.load()); };

    // The rows and columns with the refresh button above the card grid; beside the grid the
    // selected card's number and size, the cascade orders and the hint.
    const auto label = [this](int id, int key) { return SetDlgCtrlId(new QLabel(Text(key), this), id); };
    // The edit indexes are fixed: 0 rows, 1 columns, 2 card number, 3 width, 4 height.
    // ReadControls, WriteControls and the handlers rely on this order.
    const auto edit = [this](int index, int id, int width) {
        m_edits[index] = SetDlgCtrlId(new QLineEdit(this), id);
        m_edits[index]->setMinimumWidth(width);
        m_edits[index]->setContextMenuPolicy(Qt::NoContextMenu);
        // The page filters each edit's events; see eventFilter for what gets through.
        m_edits[index]->installEventFilter(this);
        return m_edits[index];
    };
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 12, 10, 10);
    root->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(label(IDC_ROWS_LABEL, 1001));
    top->addWidget(edit(0, IDC_ROWS, 50));
    m_edits[0]->setMaximumWidth(80);
    top->addSpacing(12);
    top->addWidget(label(IDC_COLUMNS_LABEL, 1002));
    top->addWidget(edit(1, IDC_COLUMNS, 50));
    m_edits[1]->setMaximumWidth(80);
    top->addSpacing(40);
    m_refresh = SetDlgCtrlId(new QPushButton(Text(1008), this), IDC_REFRESH);
    top->addWidget(m_refresh);
    top->addStretch();
    root->addLayout(top);
    auto* body = new QHBoxLayout;
    body->setSpacing(10);
    root->addLayout(body, 1);

    auto* side = new QVBoxLayout;
    side->setSpacing(8);
    auto* card = new QGridLayout;
    card->setHorizontalSpacing(8);
    card->setVerticalSpacing(8);
    card->addWidget(label(IDC_NUMBER_LABEL, 1003), 0, 0);
    card->addWidget(edit(2, IDC_NUMBER, 70), 0, 1);
    card->addWidget(label(IDC_WIDTH_LABEL, 1004), 1, 0);
    card->addWidget(edit(3, IDC_CARD_WIDTH, 70), 1, 1);
    card->addWidget(label(IDC_HEIGHT_LABEL, 1005), 2, 0);
    card->addWidget(edit(4, IDC_CARD_HEIGHT, 70), 2, 1);
    side->addLayout(card);
    side->addSpacing(10);
    side->addWidget(label(IDC_ORDER_LABEL, 1006));
    auto* orders = new QGridLayout;
    orders->setSpacing(2);
    for (int k = 0; k < 8; ++k) {
        auto* button = SetDlgCtrlId(new QToolButton(this), IDC_ORDER_FIRST + k);
        QIcon icon;
        icon.addPixmap(OrderPicture(k, QColor(0, 70, 160)), QIcon::Normal);
        icon.addPixmap(OrderPicture(k, QColor(220, 40, 20)), QIcon::Active); // mouse over
        button->setIcon(icon);
        button->setIconSize(QSize(36, 36));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(44, 44);
        orders->addWidget(button, k / 4, k % 4);
        connect(button, &QToolButton::clicked, this, [this, k] { OnOrderButton(k); });
        m_orderButtons[k] = button;
    }
    auto* ordersRow = new QHBoxLayout;
    ordersRow->addLayout(orders);
    ordersRow->addStretch();
    side->addLayout(ordersRow);
    side->addSpacing(10);
    auto* hint = label(IDC_HINT, 1007);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The hint is as wide as one row of order buttons: four 44-pixel buttons and three 2-pixel
    // gaps, 182 pixels.
    hint->setFixedWidth(4 * 44 + 3 * 2);
    side->addWidget(hint);
    side->addStretch();

    m_grid = new vx::CGridCtrl(this);
    // The map stands for the screen: card 1 of a left-to-right cascade sits on the left in
    // every language.
    m_grid->setLayoutDirection(Qt::LeftToRight);
    m_grid->setMinimumSize(300, 200);
    body->addWidget(m_grid, 1);
    body->addLayout(side);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_grid->setPalette(palette);
    vx::GridModel& model = m_grid->Model();
    model.DefaultCell(false).backColor = kCardBack;
    model.DefaultCell(false).textColor = kCardText;
    model.SetFixedBkColor(kHeaderBack);
    // Releasing the mouse on a card fills the number, width and height edits from that card.
    connect(m_grid, &vx::CGridCtrl::cellReleased, this, &CUplinkDialog::ShowSelectedCard);

    ShowCardLayout(g_cardLayout.rows, g_cardLayout.columns, g_cardLayout.cells);
    m_edits[0]->setMaxLength(3);
    m_edits[1]->setMaxLength(3);
    const int order = g_screenParams.u8(sp::kCascadeOrder);
    // A stored order above 7 has no button and opens as order 0.
    m_order.Open(order <= 7 ? order : 0);
    CheckOrderButton(m_order.Current(), true);

    // The change handlers are connected last, so filling the edits while building the page
    // triggers none of them.
    connect(m_edits[0], &QLineEdit::textChanged, this, &CUplinkDialog::OnRowsChange);
    connect(m_edits[1], &QLineEdit::textChanged, this, &CUplinkDialog::OnColsChange);
    connect(m_edits[2], &QLineEdit::textChanged, this, &CUplinkDialog::OnNumberChange);
    connect(m_edits[3], &QLineEdit::textChanged, this, &CUplinkDialog::OnCardWidthChange);
    connect(m_edits[4], &QLineEdit::textChanged, this, &CUplinkDialog::OnCardHeightChange);
    connect(m_refresh, &QPushButton::clicked, this, [this] { RefreshCascade(); });
    resize(740, 420);
}

void CUplinkDialog::ShowMessage(const QString& text, const QString& caption, int flags)
{
    ShowMessageBox(this, text, caption, flags);
}

void CUplinkDialog::Pause(unsigned ms)
{
    // Blocks the calling thread for ms milliseconds without dispatching any messages.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CUplinkDialog::ReadControls()
{
    // The array follows the m_edits index order, so edit i fills members[i].
    unsigned* members[5] = {&m_rows, &m_columns, &m_number, &m_cardWidth, &m_cardHeight};
    for (int i = 0; i < 5; ++i)
        *members[i] = EditValue(m_edits[i]);
}

void CUplinkDialog::WriteControls()
{
    const unsigned members[5] = {m_rows, m_columns, m_number, m_cardWidth, m_cardHeight};
    for (int i = 0; i < 5; ++i) {
        const QString text = QString::number(members[i]);
        // Only texts that differ are rewritten, under a signal blocker, so writing a value back
        // does not re-enter the change handlers, and unchanged edits keep their caret.
        if (m_edits[i]->text() != text) {
            const QSignalBlocker block(m_edits[i]);
            m_edits[i]->setText(text);
        }
    }
}

void CUplinkDialog::ClampEditValue(unsigned& member, unsigned minimum, unsigned maximum, QLineEdit* edit)
{
    bool changed = false;
    // changed reports whether the value was altered. Only then are the edits rewritten and the
    // clamped edit's text selected, so the next keystroke replaces it.
    member = ::ClampEditValue(member, EditLimits{minimum, maximum}, &changed);
    if (!changed)
        return;
    WriteControls();
    edit->selectAll();
}

void CUplinkDialog::ShowCard(int row, int column)
{
    const CardCell& card = m_cards.Card(row, column);
    vx::GridModel& model = m_grid->Model();
    model.SetItemText(row, column, CascadeGrid::CellText(card));
    // Number 0 marks a cell without a card, drawn grey instead of blue.
    model.SetItemBkColour(row, column, card.number() == 0 ? kNoCardBack : kCardBack);
}

void CUplinkDialog::ShowCardLayout(int rows, int columns, const CardCell* cells)
{
    // The row and column counts are read back from m_cards after Show, so the edits show what the
    // grid holds. From the edits the cells argument is nullptr.
    m_cards.Show(rows, columns, cells);
    m_rows = unsigned(m_cards.Rows());
    m_columns = unsigned(m_cards.Columns());
    WriteControls();

    vx::GridModel& model = m_grid->Model();
    // Grid row 0 and column 0 are the numbered headers, and card (r, c) sits at grid cell (r, c)
    // from 1. A 2 x 3 layout therefore makes a 3 x 4 grid.
    model.BeginUpdate();
    model.DeleteAllItems();
    model.SetRowCount(m_cards.Rows() + 1);
    model.SetColumnCount(m_cards.Columns() + 1);
    model.SetFixedRowCount(1);
    model.SetFixedColumnCount(1);
    model.SetRowHeight(0, kHeaderSize);
    model.SetColumnWidth(0, kHeaderSize);
    for (int r = 1; r <= m_cards.Rows(); ++r) {
        model.SetRowHeight(r, kCardCellSize);
        model.SetItemText(r, 0, QString::number(r));
        model.SetItemFormat(r, 0, kCellFormat);
    }
    for (int c = 1; c <= m_cards.Columns(); ++c) {
        model.SetColumnWidth(c, kCardCellSize);
        model.SetItemText(0, c, QString::number(c));
        model.SetItemFormat(0, c, kCellFormat);
    }
    // Every card cell gets the same font and centred text before ShowCard fills its text and
    // colour.
    const vx::LogFont font = vx::DefaultGuiLogFont(kCellFontHeight);
    for (int r = 1; r <= m_cards.Rows(); ++r)
        for (int c = 1; c <= m_cards.Columns(); ++c) {
            model.SetItemFont(r, c, font);
            model.SetItemFormat(r, c, kCellFormat);
            ShowCard(r, c);
        }
    model.EndUpdate();
}

void CUplinkDialog::CardLayoutFromGrid()
{
    m_cards.ToLayout(g_cardLayout);
}

int CUplinkDialog::CheckCardNumbers()
{
    // The result is an int, 1 or 0, which HostedUplinkPage::CanLeave turns into a bool.
    if (::CheckCardNumbers(g_cardLayout))
        return 1;
    ShowMessage(Text(1011), Text(1010), MB_OK | MB_ICONWARNING);
    return 0;
}

int CUplinkDialog::RefreshCascade()
{
    // The screen size is taken from g_cardLayout before the check, so it changes even when the
    // numbers fail.
    ScreenSizeFromLayout(g_screenParams, g_cardLayout);
    if (!CheckCardNumbers())
        return 0;
    // Refresh stays disabled through the send and the 800 ms pause that follows.
    m_refresh->setEnabled(false);
    // The success message appears only when SendCascade reports true. The method still returns 1
    // once the numbers passed the check.
    if (SendCascade(m_links, g_cardLayout))
        ShowMessage(Text(1009), Text(1010), MB_OK | MB_ICONINFORMATION);
    Pause(800);
    m_refresh->setEnabled(true);
    return 1;
}

void CUplinkDialog::OnRowsChange()
{
    // All five edits are read, not only the changed one, so the other members also pick up their
    // current text.
    ReadControls();
    ClampEditValue(m_rows, kRowsLimits.minimum, kRowsLimits.maximum, m_edits[0]);
    // A rows or columns change rebuilds the grid from m_cards and copies the result straight to
    // g_cardLayout.
    ShowCardLayout(int(m_rows), int(m_columns), nullptr);
    CardLayoutFromGrid();
}

void CUplinkDialog::OnColsChange()
{
    ReadControls();
    ClampEditValue(m_columns, kColumnsLimits.minimum, kColumnsLimits.maximum, m_edits[1]);
    ShowCardLayout(int(m_rows), int(m_columns), nullptr);
    CardLayoutFromGrid();
}

void CUplinkDialog::OnNumberChange()
{
    ApplyCardEdit(CardEdit::Number);
}
void CUplinkDialog::OnCardWidthChange()
{
    ApplyCardEdit(CardEdit::Width);
}
void CUplinkDialog::OnCardHeightChange()
{
    ApplyCardEdit(CardEdit::Height);
}

void CUplinkDialog::ApplyCardEdit(CardEdit edit)
{
    ReadControls();
    if (edit == CardEdit::Number) {
        ClampEditValue(m_number, kCardNumberLimits.minimum, kCardNumberLimits.maximum, m_edits[2]);
        // The number applies only to the focused cell; the grid is redrawn only when SetNumber
        // reports a change.
        const vx::CellID focus = m_grid->GetFocusCell();
        if (m_cards.SetNumber(focus.row, focus.col, m_number))
            ShowCard(focus.row, focus.col);
    } else {
        const bool width = edit == CardEdit::Width;
        unsigned& member = width ? m_cardWidth : m_cardHeight;
        const EditLimits limits = width ? kCardWidthLimits : kCardHeightLimits;
        ClampEditValue(member, limits.minimum, limits.maximum, m_edits[width ? 3 : 4]);
        // Width and height apply to every card in the selected range; nothing happens without a
        // valid selection.
        const vx::CellRange range = m_grid->GetSelectedCellRange();
        if (!range.IsValid())
            return;
        const bool any = width ? m_cards.SetWidth(range.minRow, range.minCol, range.maxRow, range.maxCol, member)
                               : m_cards.SetHeight(range.minRow, range.minCol, range.maxRow, range.maxCol, member);
        if (!any)
            return;
        // The range can include header row or column 0, so the redraw loop is clamped to card rows
        // and columns 1 to Rows and Columns.
        for (int r = std::max(range.minRow, 1); r <= std::min(range.maxRow, m_cards.Rows()); ++r)
            for (int c = std::max(range.minCol, 1); c <= std::min(range.maxCol, m_cards.Columns()); ++c)
                ShowCard(r, c);
    }
    CardLayoutFromGrid();
}

void CUplinkDialog::ShowSelectedCard()
{
    const vx::CellID focus = m_grid->GetFocusCell();
    // Clicks on headers or outside the cards, or without a selection, leave the edits as they are.
    if (!m_cards.IsCard(focus.row, focus.col) || !m_grid->GetSelectedCellRange().IsValid())
        return;
    const CardCell& card = m_cards.Card(focus.row, focus.col);
    m_number = card.number();
    m_cardWidth = card.width();
    m_cardHeight = card.height();
    WriteControls();
    // Focus moves to the number edit with its text selected, so typing replaces the card's number.
    m_edits[2]->setFocus();
    m_edits[2]->selectAll();
}

void CUplinkDialog::CheckOrderButton(int order, bool checked)
{
    // Orders outside 0 to 7, including -1, are ignored.
    if (order >= 0 && order < 8)
        m_orderButtons[order]->setChecked(checked);
}

void CUplinkDialog::OnOrderButton(int order)
{
    // m_order decides the buttons' states and whether m_cards was renumbered. checkAgain puts back
    // a check the click removed, and uncheck names the button to release, or holds a negative
    // value for none.
    const OrderClick click = m_order.Click(order, m_orderButtons[order]->isChecked(), g_screenParams, m_cards);
    if (click.checkAgain)
        CheckOrderButton(order, true);
    if (click.uncheck >= 0)
        CheckOrderButton(click.uncheck, false);
    if (!click.renumbered)
        return;
    // After a renumbering, every card is redrawn and copied to g_cardLayout, and the new order is
    // pushed at once.
    for (int r = 1; r <= m_cards.Rows(); ++r)
        for (int c = 1; c <= m_cards.Columns(); ++c)
            ShowCard(r, c);
    CardLayoutFromGrid();
    RefreshCascade();
}

void CUplinkDialog::keyPressEvent(QKeyEvent* event)
{
    // The page has no OK or Cancel: Enter and Esc go no further.
    if (IsDialogEndKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CUplinkDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The edits take digits and backspace only, and no right clicks.
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Backspace, keys without text and non-printable keys such as arrows, Delete and control
        // shortcuts reach the edit unchanged.
        if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
            break;
        // A printable key is swallowed unless it is a single digit.
        return !(text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9');
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Right-button presses, releases and double clicks are swallowed; other buttons pass on.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
        break;
    case QEvent::ContextMenu:
        // The context menu never opens on the edits.
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

class HostedUplinkPage : public IScreenParaPage {
public:
    explicit HostedUplinkPage(CUplinkDialog* page) : m_page(page) {}
    QWidget* Widget() override { return m_page; }
    void ReloadPage() override
    {
        // g_deviceMutex is held while g_cardLayout is read into the page.
        std::lock_guard lock(g_deviceMutex);
        m_page->ShowCardLayout(g_cardLayout.rows, g_cardLayout.columns, g_cardLayout.cells);
    }
    // Showing the page computes the screen size and pushes the cascade, just as the refresh button
    // does.
    void PageShown() override { m_page->RefreshCascade(); }
    // Leaving is refused while the card numbers fail the check; the warning is shown by
    // CheckCardNumbers.
    bool CanLeave() override { return m_page->CheckCardNumbers() != 0; }

private:
    CUplinkDialog* m_page; // owned by its parent widget
};

} // namespace

ScreenParaPageFactory UplinkPageFactory(HWND mainWnd, HWND outputWnd)
{
    // Each call creates a new page under parent, which owns it; the returned object holds only a
    // pointer to it.
    return [mainWnd, outputWnd](QWidget* parent) -> std::unique_ptr<IScreenParaPage> {
        return std::make_unique<HostedUplinkPage>(new CUplinkDialog(mainWnd, outputWnd, parent));
    };
}
