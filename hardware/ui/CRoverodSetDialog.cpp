/*
 * Builds and drives the wiring page: a group of read-only module figures, a grid painted from a
 * vx::WiringTrace, and Reset, Back, Skip, Export and Save buttons. Grid input, Skip, Back and
 * Reset go to the trace, and Apply turns the trace's Outcome into repaints, pattern messages to
 * the output window, tables pushed to the main window and, at the end, the traced table copied
 * into g_wiringTable. m_params is the one block whose address goes to the output window, so it is
 * changed in place before each send. The wizard reaches InitWiringPage through
 * HostedWiringPage::StartTest.
 */
#include "hardware/ui/CRoverodSetDialog.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/LibraryFiles.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/SetupDialogMessages.h"
#include "hardware/WiringLibrary.h"
#include "hardware/ui/CSaveToUserdefinedDialog.h"
#include "platform/gdi/Draw.h"
#include "platform/grid/ui/CGridCtrl.h"
#include "platform/ini/LangText.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DialogKeys.h"
#include "platform/win/ui/DlgItem.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace sp = vx::sp;
using Outcome = vx::WiringTrace::Outcome;

namespace {

constexpr char kSection[] = "DIALOG_ROVERODSET";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

// Cell colours (0x00BBGGRR).
constexpr vx::COLORREF kWhite = 0xFFFFFF;
constexpr vx::COLORREF kPointColour = 0xC8C8FF;     // RGB(255,200,200)
constexpr vx::COLORREF kRowNumberColour = 0xBC9F57; // RGB(87,159,188)
constexpr vx::COLORREF kRowColour = 0xFFC8C8;       // RGB(200,200,255)
constexpr vx::COLORREF kBlue = 0xFF0000;
constexpr int kCellWidth = 23;
constexpr int kCellHeight = 22;

} // namespace

CRoverodSetDialog::CRoverodSetDialog(SmartSetPageLinks links, LibraryPrompts prompts, QWidget* parent)
    : QWidget(parent), m_links(std::move(links)), m_prompts(std::move(prompts))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = SetDlgCtrlId(new QGroupBox(Text(1001), this), IDC_GROUP);
    auto* figures = new QGridLayout(group);
    struct Figure {
        int label, key, edit;
    };
    // Each entry is a label id, its language-text key and its edit id; i / 3 and 2 * (i % 3) lay
    // them out as two rows of three label/edit pairs.
    const Figure shown[] = {{1341, 1002, IDC_WIDTH},      {1342, 1003, IDC_HEIGHT}, {1343, 1004, IDC_ROW_EXTRACTION},
                            {1344, 1005, IDC_EXTRACTION}, {1345, 1006, IDC_SCAN},   {1346, 1007, IDC_NEXT_NUMBER}};
    int i = 0;
    for (const Figure& f : shown) {
        figures->addWidget(SetDlgCtrlId(new QLabel(Text(f.key), group), f.label), i / 3, 2 * (i % 3));
        auto* edit = SetDlgCtrlId(new QLineEdit(group), f.edit);
        edit->setReadOnly(true);
        // Only the next-number edit is enabled; the other figures are read-only and greyed.
        edit->setEnabled(f.edit == IDC_NEXT_NUMBER);
        edit->setMaximumWidth(60);
        figures->addWidget(edit, i / 3, 2 * (i % 3) + 1);
        ++i;
    }
    // The hidden figures: scan lines - 1, the scan band height, and the lit point's label.
    for (int id : {int(IDC_SCAN_LINES), int(IDC_BAND)}) {
        auto* hidden = SetDlgCtrlId(new QLineEdit(group), id);
        hidden->hide();
    }
    SetDlgCtrlId(new QLabel(Text(1008), group), 1347)->hide();
    layout->addWidget(group);

    m_grid = SetDlgCtrlId(new vx::CGridCtrl(this), IDC_GRID);
    // The grid stands for the module as the screen shows it: column 1 on the left in every
    // language.
    m_grid->setLayoutDirection(Qt::LeftToRight);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_grid->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(221,221,221); }"));
    m_grid->setMinimumSize(480, 260);
    layout->addWidget(m_grid, 1);
    // The filter is put on the grid for key events and on its viewport for mouse releases, the two
    // sources eventFilter checks.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    struct Button {
        int id, key;
        void (CRoverodSetDialog::*handler)();
    };
    const Button all[] = {{IDC_RESET, 1009, &CRoverodSetDialog::OnReset},
                          {IDC_BACK, 1010, &CRoverodSetDialog::OnBack},
                          {IDC_SKIP, 1011, &CRoverodSetDialog::OnSkip},
                          {IDC_EXPORT, 1012, &CRoverodSetDialog::OnExport},
                          {IDC_SAVE, 1018, &CRoverodSetDialog::OnSave}};
    for (const Button& b : all) {
        auto* button = SetDlgCtrlId(new QPushButton(Text(b.key), this), b.id);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, b.handler);
        // The stretch after Skip pushes Export and Save to the far side of the button row.
        if (b.id == IDC_SKIP)
            buttons->addStretch();
    }
    layout->addLayout(buttons);

    // Init takes height, width, extraction and scan lines, as in InitWiringPage, giving a 16 by 32
    // trace so the grid can be painted before the wizard supplies the real module.
    m_trace.Init(16, 32, 0, 7);
    PaintGrid();
    // Export and Save stay disabled until Apply sees Outcome::Finished.
    EnableResults(false);
}

void CRoverodSetDialog::keyPressEvent(QKeyEvent* event)
{
    if (IsDialogEndKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool CRoverodSetDialog::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only left-button releases on the viewport and key presses or releases on the grid run a
    // step; both press and release of a key call OnGridInput.
    const bool leftRelease = watched == m_grid->viewport() && type == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    const bool key = watched == m_grid && (type == QEvent::KeyPress || type == QEvent::KeyRelease);
    if (leftRelease || key)
        OnGridInput();
    // The base result is returned, so the grid still receives and handles the event.
    return QWidget::eventFilter(watched, event);
}

void CRoverodSetDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    GiveGridRoom();
}

void CRoverodSetDialog::GiveGridRoom()
{
    QWidget* top = window();
    // Example: a grid needing 700x400 that has 480x260 gives missing 220x140; a grid already large
    // enough gives 0x0 and no resize.
    const QSize missing = (m_grid->WholeSize() - m_grid->size()).expandedTo(QSize(0, 0));
    if (!isVisible() || (missing.width() == 0 && missing.height() == 0) || !top->screen())
        return;
    // The window's frame stays on the screen as well.
    const QRect room = top->screen()->availableGeometry();
    const QSize frame = top->frameGeometry().size() - top->size();
    // Example: a 600x500 window with missing 220x140 asks for 820x640; on a 1920x1040 work area
    // with a 16x39 frame it stays 820x640, and it is never made smaller than it is now.
    const QSize size = (top->size() + missing).boundedTo(room.size() - frame).expandedTo(top->size());
    if (size == top->size())
        return;
    top->resize(size);
    if (top->isWindow() && top->isVisible()) {
        const QRect placed = top->frameGeometry();
        // Each clamp pulls the frame back inside the work area; std::max keeps the upper bound at
        // least the lower one when the frame is wider or taller than the area.
        top->move(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() + 1 - placed.width())),
                  std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() + 1 - placed.height())));
    }
}

bool CRoverodSetDialog::AskWiringName(QString& name)
{
    CSaveToUserdefinedDialog prompt(m_prompts, this);
    if (prompt.exec() != QDialog::Accepted)
        return false;
    name = prompt.Name();
    return true;
}

int CRoverodSetDialog::Message(const QString& text, const QString& caption, int flags)
{
    // Without a message callback this returns IDCANCEL, which makes OnReset keep a trace in
    // progress.
    return m_prompts.message ? m_prompts.message(this, text, caption, flags) : IDCANCEL;
}

void CRoverodSetDialog::Push(int code, const std::vector<uint8_t>* table)
{
    if (m_links.toMain)
        m_links.toMain(WM_DEVICE_COMMAND, WPARAM(code), table ? reinterpret_cast<LPARAM>(table->data()) : 0);
}

void CRoverodSetDialog::EnableResults(bool enabled)
{
    GetDlgItem(this, IDC_EXPORT)->setEnabled(enabled);
    GetDlgItem(this, IDC_SAVE)->setEnabled(enabled);
}

void CRoverodSetDialog::ShowNextNumber()
{
    GetDlgItem<QLineEdit>(this, IDC_NEXT_NUMBER)->setText(QString::number(m_trace.NextNumber()));
}

void CRoverodSetDialog::CardLayoutToPixelWidths()
{
    const std::lock_guard lock(g_deviceMutex);
    vx::CardLayoutToPixelWidths(g_screenParams, g_cardLayout);
}

void CRoverodSetDialog::CardLayoutToDataWidths()
{
    const std::lock_guard lock(g_deviceMutex);
    vx::CardLayoutToDataWidths(g_screenParams, g_cardLayout);
}

void CRoverodSetDialog::InitWiringPage(int height, int width, int extraction, int scanLines)
{
    Push(0);
    m_trace.Init(height, width, extraction, scanLines);
    const vx::WiringFigures& f = m_trace.Figures();
    const std::pair<int, int> texts[] = {{IDC_WIDTH, f.width},
                                         {IDC_HEIGHT, f.height},
                                         {IDC_EXTRACTION, f.extraction},
                                         {IDC_ROW_EXTRACTION, f.rowPadding},
                                         {IDC_SCAN_LINES, f.scanLines},
                                         {IDC_SCAN, f.scan},
                                         {IDC_BAND, f.scan}};
    for (const auto& [id, value] : texts)
        GetDlgItem<QLineEdit>(this, id)->setText(QString::number(value));
    // The lit area starts as the data width plus the extraction points by the padded height, with
    // the last two fields zero.
    m_params = PointTestParams{f.width + f.extraction, f.PaddedHeight(), 0, 0};
    OnReset(); // both counts are 0: no question
    EnableResults(false);
    if (m_links.toOutput)
        m_links.toOutput(WM_SHOW_SETUP_PATTERN, vx::SETUP_POINT_TEST, reinterpret_cast<LPARAM>(&m_params));
    // Keeping the bytes in m_pushedTable keeps the pointer Push sends valid after Push returns.
    m_pushedTable = vx::WiringTrace::TableBytes(m_trace.PreviewTable());
    Push(2, &m_pushedTable);
    GiveGridRoom();
}

void CRoverodSetDialog::PaintGrid()
{
    const bool rows = m_trace.Phase() == vx::WiringTrace::kRowPhase;
    // In the row phase, grid column 1 holds the row numbers, so module columns start one further
    // right.
    const int first = rows ? 2 : 1; // the grid column of module column 0
    vx::GridModel& m = m_grid->Model();
    // The rebuild resets the view: the focus cell and the scrolled place are kept.
    const vx::CellID focus = m_grid->GetFocusCell();
    const int scrollX = m_grid->horizontalScrollBar()->value();
    const int scrollY = m_grid->verticalScrollBar()->value();
    m.BeginUpdate();
    // The merged corner from a previous row-phase paint is split first, and the fixed counts are
    // cleared before resizing and set again afterwards.
    m.SplitCells(vx::CellRange{0, 0, 0, 1});
    m.SetFixedRowCount(0);
    m.SetFixedColumnCount(0);
    m.SetRowCount(m_trace.GridRows());
    m.SetColumnCount(m_trace.GridColumns());
    m.SetFixedRowCount(1);
    m.SetFixedColumnCount(first);
    vx::LogFont bold = vx::DefaultGuiLogFont();
    bold.weight = 700;
    for (int r = 0; r < m.GetRowCount(); ++r)
        m.SetRowHeight(r, kCellHeight);
    // The corner (in the row phase the first two columns together) as wide as its text.
    QFont boldFont = m_grid->font();
    boldFont.setBold(true);
    // Example: a corner text 80 pixels wide gives max(46, 90) = 90.
    const int corner =
        std::max(2 * kCellWidth, QFontMetrics(boldFont).horizontalAdvance(Text(rows ? 1013 : 1017)) + 10);
    for (int c = 0; c < m.GetColumnCount(); ++c)
        m.SetColumnWidth(c, c == 0 ? corner - (rows ? kCellWidth : 0) : kCellWidth);
    for (int r = 0; r < m.GetRowCount(); ++r)
        for (int c = 0; c < m.GetColumnCount(); ++c) {
            QString text;
            unsigned format = vx::DT_CENTER | vx::DT_VCENTER | vx::DT_SINGLELINE;
            vx::COLORREF back = kWhite;
            vx::COLORREF fore = 0;
            if (r == 0 && c == 0) {
                text = Text(rows ? 1013 : 1017);
            } else if (r == 0) {
                // Headers count module columns from 1: in the row phase, grid column 2 shows 1.
                text = c >= first ? QString::number(c - first + 1) : QString();
            } else if (c == 0) {
                text = QStringLiteral(" %1").arg(r);
                format = vx::DT_LEFT | vx::DT_VCENTER | vx::DT_SINGLELINE;
            } else if (rows && c == 1) {
                const int n = m_trace.RowNumber(r - 1);
                text = n ? QString::number(n) : QString();
                back = n ? kRowNumberColour : kWhite;
                fore = kBlue;
            } else {
                const int n = m_trace.CellNumber(r - 1, c - first);
                text = n ? QString::number(n) : QString();
                // A numbered row is coloured across its whole width, and that colour wins over the
                // point colour of its cells.
                if (rows && m_trace.RowNumber(r - 1))
                    back = kRowColour;
                else if (n)
                    back = kPointColour;
            }
            m.SetItemText(r, c, text);
            m.SetItemFormat(r, c, format);
            m.SetItemBkColour(r, c, back);
            m.SetItemFgColour(r, c, fore);
            if (r == 0 || c == 0)
                m.SetItemFont(r, c, bold);
        }
    if (rows)
        m.MergeCells(vx::CellRange{0, 0, 0, 1});
    m.EndUpdate();
    // The old focus cell is restored only if it still exists after the row and column counts
    // change.
    if (m.IsValid(focus.row, focus.col))
        m_grid->SetFocusCell(focus.row, focus.col);
    m_grid->horizontalScrollBar()->setValue(scrollX);
    m_grid->verticalScrollBar()->setValue(scrollY);
}

void CRoverodSetDialog::SendPattern()
{
    m_params.phase = m_trace.Phase();
    m_params.count = m_trace.StepCount();
    // phase and count are updated even when nothing is sent, so TestParams always reflects the
    // trace.
    if (!isVisible() || (m_params.count == 1 && m_params.height == 1) || !m_links.toOutput)
        return;
    m_links.toOutput(WM_SHOW_SETUP_PATTERN, vx::SETUP_POINT_TEST, reinterpret_cast<LPARAM>(&m_params));
}

void CRoverodSetDialog::Apply(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ignored:
        // Ignored input changes nothing on screen.
        return;
    case Outcome::Stepped:
        PaintGrid();
        SendPattern();
        ShowNextNumber();
        return;
    case Outcome::Waiting:
        PaintGrid();
        return;
    case Outcome::RowPhase: {
        PaintGrid();
        // The preview table is pushed to the cards again, and the card layout switches to pixel
        // widths, before the row pass starts; HostedWiringPage::LeftBackward undoes that switch.
        m_pushedTable = vx::WiringTrace::TableBytes(m_trace.PreviewTable());
        Push(2, &m_pushedTable);
        CardLayoutToPixelWidths();
        // The point pass ends at its last count, the row pass starts at 0.
        m_params.width = m_trace.Figures().width;
        m_params.height = m_trace.Figures().height;
        m_params.phase = 0;
        m_params.count = m_trace.PointStepCount();
        if (isVisible() && m_links.toOutput)
            m_links.toOutput(WM_SHOW_SETUP_PATTERN, vx::SETUP_POINT_TEST, reinterpret_cast<LPARAM>(&m_params));
        SendPattern();
        ShowNextNumber();
        return;
    }
    case Outcome::Finished:
        PaintGrid();
        ShowNextNumber();
        // TableBytes returns a temporary vector that lives until the end of this statement, long
        // enough for memcpy to read kWiringTableSize bytes from it.
        std::memcpy(g_wiringTable, vx::WiringTrace::TableBytes(m_trace.TracedTable()).data(), kWiringTableSize);
        EnableResults(true);
        // Finishing enables the wizard's Finish button and puts the output window back on its idle
        // pattern before the message box appears.
        if (m_links.toWizard)
            m_links.toWizard(WM_ENABLE_FINISH, 1, 0);
        if (m_links.toOutput)
            m_links.toOutput(WM_SHOW_SETUP_PATTERN, vx::SETUP_IDLE_PATTERN, 0);
        Message(Text(1014), Text(1015), MB_OK | MB_ICONINFORMATION);
        return;
    }
}

void CRoverodSetDialog::OnGridInput()
{
    const vx::CellID cell = m_grid->GetFocusCell();
    Apply(m_trace.Click(cell.row, cell.col));
}

void CRoverodSetDialog::OnSkip()
{
    Apply(m_trace.Skip());
}

void CRoverodSetDialog::OnReset()
{
    // The question is asked only once some progress exists; any answer other than OK keeps the
    // trace.
    if ((m_trace.StepCount() != 0 || m_trace.Phase() != 0) &&
        Message(Text(1016), Text(1015), MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    m_trace.Reset();
    PaintGrid();
    ShowNextNumber();
    SendPattern();
    EnableResults(false);
    // A reset trace is not a result, so Finish is switched off along with Export and Save.
    if (m_links.toWizard)
        m_links.toWizard(WM_ENABLE_FINISH, 0, 0);
}

void CRoverodSetDialog::OnBack()
{
    // Any step back that the trace accepts switches off Export, Save and the wizard's Finish.
    if (m_trace.Back() == Outcome::Ignored)
        return;
    PaintGrid();
    ShowNextNumber();
    SendPattern();
    EnableResults(false);
    if (m_links.toWizard)
        m_links.toWizard(WM_ENABLE_FINISH, 0, 0);
}

void CRoverodSetDialog::OnExport()
{
    // With no save-file callback, or an empty chosen path, nothing is written.
    if (!m_prompts.saveFile)
        return;
    const QString chosen = m_prompts.saveFile(this, QStringLiteral("*.zx|*.zx||"));
    if (chosen.isEmpty())
        return;
    // Every result other than Copied shows the same error message.
    if (vx::ExportLiveWiring(chosen) != vx::WiringCopy::Copied)
        Message(Text(1019), Text(1015), MB_OK | MB_ICONERROR);
}

void CRoverodSetDialog::OnSave()
{
    QString name;
    if (!AskWiringName(name))
        return;
    // BadName has its own message; every other failure shares the export error text.
    switch (vx::SaveUserWiring(name)) {
    case vx::WiringCopy::Copied:
        Message(QStringLiteral("保存到自定义走线成功！"), QStringLiteral("成功"), MB_OK | MB_ICONINFORMATION);
        return;
    case vx::WiringCopy::BadName:
        Message(Text(1020), Text(1015), MB_OK | MB_ICONERROR);
        return;
    default:
        Message(Text(1019), Text(1015), MB_OK | MB_ICONERROR);
        return;
    }
}

namespace {

class HostedWiringPage : public ISmartSetPage {
public:
    explicit HostedWiringPage(CRoverodSetDialog* page) : m_page(page) {}
    QWidget* Widget() override { return m_page; }
    void StartTest() override
    {
        // Reads the module's height, width, extraction points and scan lines from the shared block
        // in the order InitWiringPage expects.
        const ScreenParams& p = g_screenParams;
        m_page->InitWiringPage(p.u8(sp::kModuleHeight), p.u8(sp::kModuleWidth), p.u8(sp::kExtractionPoints),
                               p.u8(sp::kScanLines));
    }
    void LeftBackward() override
    {
        // phase is nonzero only after SendPattern has run in the row pass, which follows the
        // switch to pixel widths in Apply; leaving then switches the card layout back to data
        // widths.
        if (m_page->TestParams().phase != 0)
            CRoverodSetDialog::CardLayoutToDataWidths();
    }

private:
    CRoverodSetDialog* m_page; // owned by its parent widget
};

} // namespace

SmartSetPageFactory WiringPageFactory(LibraryPrompts prompts)
{
    return [prompts = std::move(prompts)](QWidget* parent, SmartSetPageLinks links) -> std::unique_ptr<ISmartSetPage> {
        // The page is created hidden and owned by parent; the returned wrapper only holds a
        // pointer to it.
        auto* page = new CRoverodSetDialog(std::move(links), prompts, parent);
        page->hide();
        return std::make_unique<HostedWiringPage>(page);
    };
}
