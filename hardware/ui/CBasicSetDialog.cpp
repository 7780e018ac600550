/*
 * Builds the adapter page and fills it from three sources: the adapter list from the api in
 * m_links, the frame rate and no-signal choice from g_screenParams, and the window rectangle from
 * the setting file. It then shows them with UpdateData(false). Each handler starts with
 * UpdateData(true), which copies every control back into the public members. It then changes the
 * parameter block or the setting file and tells the main or output window through m_links.
 * Searches run through ControllerSearch, which appends lines to the list and may pick an adapter.
 * The four rectangle edits take only digits, enforced by eventFilter.
 */
#include "hardware/ui/CBasicSetDialog.h"

#include "hardware/BasicSetValues.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/MainWindowMessages.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <iterator>

namespace {

// Language section that ApplyTexts makes current before it reads any key.
constexpr char kSection[] = "DIALOG_BASICSET";
constexpr WPARAM kPushParams = 0; // WM_DEVICE_COMMAND: the parameter block to the cards

// Creates a W under `parent` and tags it with the control id, so GetDlgItem can find it later by
// that id.
template <typename W>
W* Make(QWidget* parent, int id)
{
    return SetDlgCtrlId(new W(parent), id);
}

} // namespace

CBasicSetDialog::CBasicSetDialog(const ScreenParaLinks& links, QWidget* parent) : QWidget(parent), m_links(links)
{
    using namespace SettingKey;
    auto* adapterGroup = SetDlgCtrlId(new QGroupBox(this), IDC_ADAPTER_GROUP);
    m_adapter = Make<QComboBox>(adapterGroup, IDC_ADAPTER);
    m_searchCurrent = Make<QPushButton>(adapterGroup, IDC_SEARCH_CURRENT);
    m_searchAll = Make<QPushButton>(adapterGroup, IDC_SEARCH_ALL);
    m_list = Make<QListWidget>(adapterGroup, IDC_SEARCH_LIST);
    auto* adapterGrid = new QGridLayout(adapterGroup);
    adapterGrid->addWidget(Make<QLabel>(adapterGroup, IDC_ADAPTER_LABEL), 0, 0);
    adapterGrid->addWidget(m_adapter, 0, 1, 1, 3);
    adapterGrid->addWidget(m_searchCurrent, 1, 2);
    adapterGrid->addWidget(m_searchAll, 1, 3);
    adapterGrid->addWidget(Make<QLabel>(adapterGroup, IDC_SEARCH_LABEL), 2, 0, 1, 4);
    adapterGrid->addWidget(m_list, 3, 0, 1, 4);

    auto* windowGroup = SetDlgCtrlId(new QGroupBox(this), IDC_WINDOW_GROUP);
    auto* windowGrid = new QGridLayout(windowGroup);
    // The loop puts two label/edit pairs in each row: row i/2, label in column (i%2)*2, edit one
    // column to its right. For example, i=3 (height) lands in row 1, with the label in column 2
    // and the edit in column 3.
    const int labels[4] = {IDC_LEFT_LABEL, IDC_TOP_LABEL, IDC_WIDTH_LABEL, IDC_HEIGHT_LABEL};
    const int edits[4] = {IDC_LEFT, IDC_TOP, IDC_WIDTH, IDC_HEIGHT};
    for (int i = 0; i < 4; ++i) {
        m_edits[i] = Make<QLineEdit>(windowGroup, edits[i]);
        m_edits[i]->setContextMenuPolicy(Qt::NoContextMenu);
        // Routes the edit's key and mouse events through eventFilter, which drops non-digits,
        // paste and right clicks.
        m_edits[i]->installEventFilter(this);
        windowGrid->addWidget(Make<QLabel>(windowGroup, labels[i]), i / 2, (i % 2) * 2);
        windowGrid->addWidget(m_edits[i], i / 2, (i % 2) * 2 + 1);
    }
    auto* apply = Make<QPushButton>(windowGroup, IDC_APPLY_RECT);
    windowGrid->addWidget(apply, 2, 3);

    m_frameRate = Make<QComboBox>(this, IDC_FRAME_RATE);
    // Combo index i shows FrameRateOfIndex(i), so a combo index and m_frameRateIndex mean the same
    // thing to FrameRateIndexOf and FrameRateOfIndex.
    for (int i = 0; i < kFrameRateCount; ++i)
        m_frameRate->addItem(QStringLiteral("%1fps").arg(FrameRateOfIndex(i)));
    m_qualityCombo = Make<QComboBox>(this, IDC_COLOUR_QUALITY);
    m_qualityCombo->addItems({QStringLiteral("16b"), QStringLiteral("24b")});
    auto* qualityLabel = Make<QLabel>(this, IDC_COLOUR_QUALITY_LABEL);
    // The colour-quality combo is built but hidden, and UpdateData still reads and writes its
    // index through m_colourQuality.
    m_qualityCombo->hide();
    qualityLabel->hide();

    m_noSignal = new QButtonGroup(this);
    auto* radios = new QHBoxLayout;
    const int radioIds[3] = {IDC_NO_SIGNAL_BLACK, IDC_NO_SIGNAL_LAST, IDC_NO_SIGNAL_STORED};
    for (int i = 0; i < 3; ++i) {
        auto* radio = Make<QRadioButton>(this, radioIds[i]);
        // Button ids 0, 1 and 2 in the group are the values of m_noSignalIndex, in the order
        // black, last, stored.
        m_noSignal->addButton(radio, i);
        radios->addWidget(radio);
    }
    // Black screen is not offered.
    m_noSignal->button(0)->hide();
    m_noSignal->button(0)->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(adapterGroup, 0, 0, 1, 4);
    grid->addWidget(windowGroup, 1, 0, 1, 4);
    grid->addWidget(Make<QLabel>(this, IDC_FRAME_RATE_LABEL), 2, 0);
    grid->addWidget(m_frameRate, 2, 1);
    grid->addWidget(qualityLabel, 2, 2);
    grid->addWidget(m_qualityCombo, 2, 3);
    grid->addWidget(Make<QLabel>(this, IDC_NO_SIGNAL_LABEL), 3, 0);
    grid->addLayout(radios, 3, 1, 1, 3);

    // OnInitDialog
    ApplyTexts();
    // The vector is first sized to kQnMaxAdapters so GetEchernet has room to write. It is then cut
    // to the count it reports, clamped to 0..kQnMaxAdapters. With no api the count is 0 and the
    // combo stays empty.
    m_adapters.assign(std::size_t(kQnMaxAdapters), AdapterInfo{});
    const int count = m_links.api ? m_links.api->GetEchernet(m_adapters.data()) : 0;
    m_adapters.resize(std::size_t(std::clamp(count, 0, kQnMaxAdapters)));
    for (const AdapterInfo& a : m_adapters)
        m_adapter->addItem(AdapterDisplayName(a));
    m_frameRateIndex = FrameRateIndexOf(g_screenParams.u8(vx::sp::kFps));
    m_noSignalIndex = OpeningNoSignalIndex(g_screenParams);
    // The rectangle comes from the LED section of the setting file.
    m_left = unsigned(ReadIniInt(kLed, kLeft, kSettingFile));
    m_top = unsigned(ReadIniInt(kLed, kTop, kSettingFile));
    m_width = unsigned(ReadIniInt(kLed, kWidth, kSettingFile));
    m_height = unsigned(ReadIniInt(kLed, kHeight, kSettingFile));
    // A stored width or height of 0 is replaced by 256 and written back, so the file holds a
    // usable size afterwards.
    if (m_width == 0) {
        m_width = 256;
        WriteIniInt(kLed, kWidth, 256, kSettingFile);
    }
    if (m_height == 0) {
        m_height = 256;
        WriteIniInt(kLed, kHeight, 256, kSettingFile);
    }
    // An index that names no entry leaves the list without a selection.
    m_adapter->setCurrentIndex(ReadIniIntDefault(kConfig, kNetIndex, 0, kSettingFile));
    // Must follow all the reads above: it copies the members into the controls. setText here does
    // not emit textEdited, and the signals are connected only below, so no handler runs during
    // opening.
    UpdateData(false);

    connect(m_searchCurrent, &QPushButton::clicked, this, &CBasicSetDialog::OnSearchCurrent);
    connect(m_searchAll, &QPushButton::clicked, this, &CBasicSetDialog::OnSearchAll);
    // activated fires only on a user's choice, never on setCurrentIndex, so UpdateData(false) does
    // not push anything.
    connect(m_frameRate, &QComboBox::activated, this, &CBasicSetDialog::OnFrameRate);
    connect(m_qualityCombo, &QComboBox::activated, this, &CBasicSetDialog::OnColourQuality);
    connect(m_noSignal, &QButtonGroup::idClicked, this, &CBasicSetDialog::OnNoSignal);
    connect(apply, &QPushButton::clicked, this, &CBasicSetDialog::OnApplyWindowRect);
    // textEdited fires only for user edits. Left and top just update the members, and nothing is
    // written until Apply.
    connect(m_edits[0], &QLineEdit::textEdited, this, [this] { UpdateData(true); });
    connect(m_edits[1], &QLineEdit::textEdited, this, [this] { UpdateData(true); });
    // Width and height go through OnSizeChange, which does not let them stay 0.
    connect(m_edits[2], &QLineEdit::textEdited, this, [this] { OnSizeChange(m_edits[2], m_width); });
    connect(m_edits[3], &QLineEdit::textEdited, this, [this] { OnSizeChange(m_edits[3], m_height); });
}

void CBasicSetDialog::ApplyTexts()
{
    // ReadSectionKey reads from the current section, so the section is set before the loop.
    g_langText.section = QString::fromLatin1(kSection);
    const std::pair<int, int> texts[] = {
        {IDC_ADAPTER_GROUP, 1001},
        {IDC_ADAPTER_LABEL, 1002},
        {IDC_SEARCH_CURRENT, 1003},
        {IDC_SEARCH_ALL, 1004},
        {IDC_WINDOW_GROUP, 1005},
        {IDC_LEFT_LABEL, 1006},
        {IDC_TOP_LABEL, 1007},
        {IDC_WIDTH_LABEL, 1008},
        {IDC_HEIGHT_LABEL, 1009},
        {IDC_APPLY_RECT, 1010},
        {IDC_FRAME_RATE_LABEL, 1011},
        {IDC_SEARCH_LABEL, 1012},
        {IDC_COLOUR_QUALITY_LABEL, 1013},
        {IDC_NO_SIGNAL_LABEL, 1014},
        {IDC_NO_SIGNAL_LAST, 1015},
        {IDC_NO_SIGNAL_STORED, 1016},
        {IDC_NO_SIGNAL_BLACK, 1017},
    };
    // Each pair is a control id and a language key. The text goes wherever the widget kind takes
    // it: button text (push and radio), label text or group-box title. An id with no widget gives
    // a null pointer, which every qobject_cast turns down, so nothing is set for it.
    for (const auto& [id, key] : texts) {
        QWidget* w = GetDlgItem(this, id);
        const QString text = g_langText.ReadSectionKey(key);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(text);
    }
}

void CBasicSetDialog::UpdateData(bool save)
{
    unsigned* values[4] = {&m_left, &m_top, &m_width, &m_height};
    // Save direction: toUInt gives 0 for empty or non-numeric text, and checkedId gives -1 when no
    // radio is checked.
    if (save) {
        m_frameRateIndex = m_frameRate->currentIndex();
        m_noSignalIndex = m_noSignal->checkedId();
        m_colourQuality = m_qualityCombo->currentIndex();
        for (int i = 0; i < 4; ++i)
            *values[i] = m_edits[i]->text().toUInt();
        return;
    }
    m_frameRate->setCurrentIndex(m_frameRateIndex);
    // button() returns null for an index outside 0..2, and then no radio gets checked.
    if (QAbstractButton* b = m_noSignal->button(m_noSignalIndex))
        b->setChecked(true);
    m_qualityCombo->setCurrentIndex(m_colourQuality);
    for (int i = 0; i < 4; ++i)
        m_edits[i]->setText(QString::number(*values[i]));
}

bool CBasicSetDialog::eventFilter(QObject* watched, QEvent* event)
{
    const bool edit = std::find(std::begin(m_edits), std::end(m_edits), watched) != std::end(m_edits);
    if (edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // A key counts as a digit only when its text is exactly one character from '0' to '9'.
        // Arrows, Delete and similar keys give empty or non-printable text and pass through.
        const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
        const bool typed = !text.isEmpty() && text[0].isPrint();
        // Typed characters other than digits are dropped; editing and moving keys stay.
        if (key->key() != Qt::Key_Backspace && typed && !digit)
            return true;
        // Paste is swallowed so clipboard text cannot bring non-digits into the edit. Returning
        // true stops the event before the edit sees it.
        if (key->matches(QKeySequence::Paste))
            return true;
    }
    // Right presses are swallowed as well, together with NoContextMenu, so the edit shows no
    // context menu.
    if (edit && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    return QWidget::eventFilter(watched, event);
}

void CBasicSetDialog::AddLine(const QString& line)
{
    m_list->addItem(line);
    // Selects the newest row, so the list keeps the latest line in view.
    m_list->setCurrentRow(m_list->count() - 1);
}

void CBasicSetDialog::Search(bool all)
{
    // Both search buttons stay disabled and m_searching stays true for the whole search, so a
    // second search cannot start from these buttons meanwhile.
    m_searching = true;
    m_searchCurrent->setEnabled(false);
    m_searchAll->setEnabled(false);
    m_list->clear();
    // ControllerSearch gets two callbacks: one for each line of progress text and one that selects
    // the adapter at the index it reports.
    ControllerSearch search(
        m_links,
        {[this](const QString& line) { AddLine(line); }, [this](int index) { m_adapter->setCurrentIndex(index); }});
    if (all) {
        // Search-all gets the adapters' display names in combo order, next to m_adapters in the
        // same order.
        QStringList entries;
        for (int i = 0; i < m_adapter->count(); ++i)
            entries << m_adapter->itemText(i);
        search.SearchAll(m_adapters, entries);
    } else {
        search.SearchCurrent(m_adapters, m_adapter->currentIndex());
    }
    m_searchCurrent->setEnabled(true);
    m_searchAll->setEnabled(true);
    m_searching = false;
}

void CBasicSetDialog::OnSearchCurrent()
{
    Search(false);
}

void CBasicSetDialog::OnSearchAll()
{
    Search(true);
}

// Takes the new combo index and writes its frame rate into g_screenParams. It then asks the main
// window to send the parameter block to the cards.
void CBasicSetDialog::OnFrameRate()
{
    UpdateData(true);
    ApplyFrameRate(g_screenParams, FrameRateOfIndex(m_frameRateIndex));
    m_links.Main(WM_DEVICE_COMMAND, kPushParams, 0);
}

void CBasicSetDialog::OnNoSignal()
{
    UpdateData(true);
    // Writes the chosen no-signal mode into g_screenParams, then sends the block the same way.
    ApplyNoSignal(g_screenParams, m_noSignalIndex);
    m_links.Main(WM_DEVICE_COMMAND, kPushParams, 0);
}

void CBasicSetDialog::OnColourQuality()
{
    UpdateData(true);
    // Only re-reads the controls and pushes the block; nothing in g_screenParams is changed here.
    m_links.Main(WM_DEVICE_COMMAND, kPushParams, 0);
}

void CBasicSetDialog::OnApplyWindowRect()
{
    using namespace SettingKey;
    UpdateData(true);
    // All four values go to the setting file first. Then the output window re-reads its geometry
    // from the settings, and the main window gets the new width and height.
    WriteIniInt(kLed, kLeft, int(m_left), kSettingFile);
    WriteIniInt(kLed, kTop, int(m_top), kSettingFile);
    WriteIniInt(kLed, kWidth, int(m_width), kSettingFile);
    WriteIniInt(kLed, kHeight, int(m_height), kSettingFile);
    m_links.Output(WM_OUTPUT_GEOMETRY, vx::GEOMETRY_FROM_SETTINGS, 0);
    m_links.Main(WM_SCREEN_SIZE, WPARAM(m_width), LPARAM(m_height));
}

void CBasicSetDialog::OnSizeChange(QLineEdit* edit, unsigned& member)
{
    // Reads every control. If the edited width or height comes out 0 (empty box or "0"), it
    // becomes 1 and the box shows "1". For example, clearing the width box gives m_width = 1.
    // Nothing is written to the file until Apply.
    UpdateData(true);
    if (member != 0)
        return;
    member = 1;
    const QSignalBlocker quiet(edit);
    edit->setText(QStringLiteral("1"));
}
