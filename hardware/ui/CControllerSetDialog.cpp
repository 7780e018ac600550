/*
 * Builds the controller page from four parts: read-only module boxes, the performance group
 * (clock, grey levels, grey mode, refresh multiple and two time boxes with arrows), the colour
 * group (a brightness slider and three gamma sliders with presets) and a smart-set button.
 * m_values holds what the controls show. ShowChipName fills it from g_screenParams and
 * g_controllerType, sets which controls are enabled and writes everything into the controls. Each
 * handler stores a control's new value in m_values and hands it to m_edits, which sends device
 * commands through the main-window link. It then recomputes the refresh rate and efficiency.
 * Slider moves are throttled: m_edits can refuse one, and m_pending retries it once the interval
 * is over. HostedControllerPage and ControllerPageFactory let the screen-parameter dialog host the
 * page.
 */
#include "hardware/ui/CControllerSetDialog.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/SetupDialogMessages.h"
#include "platform/win/ui/DialogKeys.h"
#include "platform/ini/LangText.h"
#include "platform/sys/TickCount.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace sp = vx::sp;

namespace {

// Language section for every text on this page.
constexpr char kSection[] = "DIALOG_CONTROLLERSET";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

// Language key -> control of the texts set when the page opens.
constexpr std::pair<int, int> kTexts[] = {
    {1001, 1259}, {1002, 1262}, {1003, 1263}, {1004, 1264}, {1005, 1265}, {1006, 1267}, {1007, 1268},
    {1008, 1266}, {1009, 1269}, {1010, 1260}, {1011, 1270}, {1012, 1271}, {1013, 1272}, {1014, 1273},
    {1015, 1274}, {1016, 1275}, {1017, 1276}, {1018, 1277}, {1019, 1097}, {1020, 1261}, {1021, 1278},
    {1022, 1279}, {1023, 1280}, {1024, 1281}, {1025, 1079}, {1026, 1078}, {1027, 1080},
};

// Grey levels and grey mode, fixed by the PWM chips.
constexpr int kGreyControls[] = {1274, 1138, 1271, 1139};
// The rest of the performance group.
constexpr int kTimingControls[] = {1270, 1137, 1275, 1140, 1272, 1081, 1082, 1135, 1276,
                                   1083, 1084, 1136, 1273, 1011, 1277, 1012, 1483, 1484};

// Combo index 0..20 is m_values.clockIndex.
const char* const kClocks[] = {"1MHz",    "2MHz",    "3MHz",    "4MHz",    "5MHz",    "6.6MHz",  "6.9MHz",
                               "7.3MHz",  "7.8MHz",  "8.3MHz",  "8.9MHz",  "9.6MHz",  "10.4MHz", "11.3MHz",
                               "12.5MHz", "13.8MHz", "15.6MHz", "17.8MHz", "20.8MHz", "25.0MHz", "31.2MHz"};

// Index 0, 1 and 2 are red, green and blue, the same order as m_values.gamma and the
// kGammaRed/Green/Blue fields.
constexpr int kGammaSliders[3] = {CControllerSetDialog::IDC_RED, CControllerSetDialog::IDC_GREEN,
                                  CControllerSetDialog::IDC_BLUE};
constexpr int kGammaBoxes[3] = {CControllerSetDialog::IDC_RED_VALUE, CControllerSetDialog::IDC_GREEN_VALUE,
                                CControllerSetDialog::IDC_BLUE_VALUE};

// The framework's refusal of a box that must hold an unsigned number.
constexpr char kNotUnsigned[] = "Please enter an unsigned integer.";

// Up to six significant digits. For example, 2.8f, held as 2.7999999523 in a double, shows as
// "2.8".
QString GammaText(float gamma)
{
    return QString::number(double(gamma), 'g', 6);
}

} // namespace

CControllerSetDialog::CControllerSetDialog(ControllerPageLinks links, QWidget* parent)
    : QWidget(parent),
      m_links(std::move(links)),
      m_edits(
          [this](int code, int lParam) {
              // The sender forwards each code and lParam as WM_DEVICE_COMMAND to the main window
              // and returns 0 when there is no link. The second callback is false when sendLive is
              // not set.
              return m_links.toMain ? m_links.toMain(WM_DEVICE_COMMAND, WPARAM(code), LPARAM(lParam)) : 0;
          },
          [this] { return m_links.sendLive && m_links.sendLive(); })
{
    auto label = [this](int id) { return SetDlgCtrlId(new QLabel(this), id); };
    auto readOnly = [this](int id) {
        auto* e = SetDlgCtrlId(new QLineEdit(this), id);
        e->setReadOnly(true);
        return e;
    };
    auto combo = [this](int id) { return SetDlgCtrlId(new QComboBox(this), id); };
    // The up arrow calls `step` with +1 and the down arrow with -1.
    auto upDown = [this](int id, std::function<void(int)> step) {
        auto* w = SetDlgCtrlId(new QWidget(this), id);
        // The two arrows side by side, each at its full size.
        auto* arrows = new QHBoxLayout(w);
        arrows->setContentsMargins(0, 0, 0, 0);
        arrows->setSpacing(0);
        for (int s : {1, -1}) {
            auto* b = new QToolButton(w);
            b->setArrowType(s > 0 ? Qt::UpArrow : Qt::DownArrow);
            arrows->addWidget(b);
            connect(b, &QToolButton::clicked, this, [step, s] { step(s); });
        }
        arrows->addStretch();
        return w;
    };
    // Places the widgets in row r, left to right from column 0.
    auto row = [](QGridLayout* g, int r, std::initializer_list<QWidget*> ws) {
        int c = 0;
        for (QWidget* w : ws)
            g->addWidget(w, r, c++);
    };

    // Module information.
    auto* module = SetDlgCtrlId(new QGroupBox(this), 1259);
    auto* mg = new QGridLayout(module);
    row(mg, 0, {label(1262), readOnly(IDC_CHIP), label(1263), readOnly(IDC_DECODER)});
    row(mg, 1, {label(1264), readOnly(IDC_OE_POLARITY), label(1265), readOnly(IDC_DA_POLARITY)});
    row(mg, 2, {label(1267), readOnly(IDC_MODULE_SIZE), label(1268), readOnly(IDC_SCAN)});
    row(mg, 3, {label(1266), readOnly(IDC_EXTRACTION), label(1269)});

    // Performance.
    auto* perf = SetDlgCtrlId(new QGroupBox(this), 1260);
    auto* pg = new QGridLayout(perf);
    auto* clock = combo(IDC_CLOCK);
    for (const char* c : kClocks)
        clock->addItem(QString::fromLatin1(c));
    auto* grey = combo(IDC_GREY);
    // Entry i shows 2^(i+1), so index 0 is "2" and index 15 is "65536".
    for (int bits = 1; bits <= 16; ++bits)
        grey->addItem(QString::number(1u << bits));
    auto* mode = combo(IDC_GREY_MODE);
    auto* multiple = combo(IDC_REFRESH_MULTIPLE);
    multiple->addItems({"1X", "2X", "4X", "8X"});
    auto* line = SetDlgCtrlId(new QLineEdit(this), IDC_LINE_CHANGE);
    auto* blank = SetDlgCtrlId(new QLineEdit(this), IDC_BLANKING);
    // Three characters are enough for the 0..255 range that OnTimeSpin keeps.
    line->setMaxLength(3);
    blank->setMaxLength(3);
    row(pg, 0, {label(1270), clock, label(1274), grey});
    row(pg, 1, {label(1271), mode, label(1275), multiple});
    row(pg, 2,
        {label(1272), line, upDown(IDC_LINE_CHANGE_SPIN, [this](int s) { OnTimeSpin(IDC_LINE_CHANGE, s); }),
         label(IDC_LINE_CHANGE_NS)});
    row(pg, 3,
        {label(1276), blank, upDown(IDC_BLANKING_SPIN, [this](int s) { OnTimeSpin(IDC_BLANKING, s); }),
         label(IDC_BLANKING_NS)});
    row(pg, 4, {label(1273), readOnly(IDC_REFRESH_RATE), label(IDC_HZ)});
    row(pg, 5, {label(1277), readOnly(IDC_EFFICIENCY), label(IDC_PERCENT)});
    GetDlgItem<QLabel>(this, IDC_HZ)->setText(QStringLiteral("Hz"));
    GetDlgItem<QLabel>(this, IDC_PERCENT)->setText(QStringLiteral("%"));

    // Colour.
    auto* colour = SetDlgCtrlId(new QGroupBox(this), 1261);
    auto* cg = new QGridLayout(colour);
    const int sliders[4][4] = {{1278, IDC_BRIGHTNESS, IDC_BRIGHTNESS_VALUE, IDC_BRIGHTNESS_SPIN},
                               {1279, IDC_RED, IDC_RED_VALUE, IDC_RED_SPIN},
                               {1280, IDC_GREEN, IDC_GREEN_VALUE, IDC_GREEN_SPIN},
                               {1281, IDC_BLUE, IDC_BLUE_VALUE, IDC_BLUE_SPIN}};
    for (int r = 0; r < 4; ++r) {
        auto* s = SetDlgCtrlId(new QSlider(Qt::Horizontal, this), sliders[r][1]);
        // Brightness runs 0..255 and each gamma slider runs 10..99. GammaSliderPosition maps a
        // gamma value into that range when the page is filled.
        if (r == 0)
            s->setRange(0, 255);
        else
            s->setRange(10, 99);
        // Every slider's change goes to OnHScroll. Wherever the page moves a slider itself, it
        // blocks signals to avoid this.
        connect(s, &QSlider::valueChanged, this, &CControllerSetDialog::OnHScroll);
        const int id = sliders[r][1];
        // A slider long enough to be moved with the mouse; the value beside it as wide as it needs.
        s->setMinimumWidth(100);
        QLineEdit* value = readOnly(sliders[r][2]);
        // Wide enough for five zeros plus 12 pixels of frame.
        value->setMaximumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
        row(cg, r,
            {label(sliders[r][0]), s, value, upDown(sliders[r][3], [this, id](int step) { OnSliderSpin(id, step); })});
    }
    auto* presets = new QHBoxLayout;
    // Each preset button moves all three gamma sliders to one position (28, 32 or 25).
    for (auto [id, position] :
         {std::pair{IDC_PRESET_28, 28}, std::pair{IDC_PRESET_32, 32}, std::pair{IDC_PRESET_25, 25}}) {
        auto* b = SetDlgCtrlId(new QPushButton(this), id);
        // Auto-default off, so none of these buttons becomes the default button when it takes
        // focus.
        b->setAutoDefault(false);
        presets->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, position] { OnGammaPreset(position); });
    }
    cg->addLayout(presets, 4, 0, 1, 4);

    auto* smart = SetDlgCtrlId(new QPushButton(this), IDC_SMART_SET);
    smart->setAutoDefault(false);
    connect(smart, &QPushButton::clicked, this, &CControllerSetDialog::OnSmartSet);

    auto* layout = new QGridLayout(this);
    layout->addWidget(module, 0, 0);
    layout->addWidget(perf, 1, 0);
    layout->addWidget(colour, 0, 1, 2, 1);
    layout->addWidget(smart, 2, 1, Qt::AlignRight);

    // Opening: texts, then the values.
    for (auto [key, id] : kTexts) {
        QWidget* w = GetDlgItem(this, id);
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(Text(key));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(Text(key));
        else if (auto* b = qobject_cast<QPushButton*>(w))
            b->setText(Text(key));
    }
    // The grey-mode entries come from language keys, and their combo index is m_values.greyMode.
    for (int key : {1038, 1039, 1040})
        mode->addItem(Text(key));

    m_pending = new QTimer(this);
    m_pending->setSingleShot(true);
    connect(m_pending, &QTimer::timeout, this, &CControllerSetDialog::OnHScroll);
    // activated fires only on a user's choice, so PushValues' setCurrentIndex sends nothing.
    // textChanged below does fire on setText.
    connect(clock, &QComboBox::activated, this, &CControllerSetDialog::OnClockChange);
    connect(grey, &QComboBox::activated, this, &CControllerSetDialog::OnGreyChange);
    connect(mode, &QComboBox::activated, this, &CControllerSetDialog::OnGreyModeChange);
    connect(multiple, &QComboBox::activated, this, &CControllerSetDialog::OnRefreshMultipleChange);
    connect(line, &QLineEdit::textChanged, this, &CControllerSetDialog::OnLineChangeText);
    connect(blank, &QLineEdit::textChanged, this, &CControllerSetDialog::OnBlankingText);

    // Runs after the connections, so filling the time boxes already goes through OnTimeText and
    // m_edits.
    ShowChipName();
}

void CControllerSetDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys that IsDialogEndKey picks are accepted here and not passed on, so they do not reach the
    // hosting dialog.
    if (IsDialogEndKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

uint32_t CControllerSetDialog::Now() const
{
    return uint32_t(GetTickCountMs());
}

void CControllerSetDialog::ShowMessage(const QString& text, const QString& caption, int flags)
{
    ShowMessageBox(this, text, caption, flags);
}

QSlider* CControllerSetDialog::Slider(int id) const
{
    return GetDlgItem<QSlider>(this, id);
}

void CControllerSetDialog::SetEnableStates(ControllerControls controls)
{
    for (int id : kGreyControls)
        GetDlgItem(this, id)->setEnabled(controls == ControllerControls::All);
    for (int id : kTimingControls)
        GetDlgItem(this, id)->setEnabled(controls != ControllerControls::NoPerformance);
}

void CControllerSetDialog::ShowChipName()
{
    // The order matters: fill m_values, set the enabled states, show the values, then work out the
    // refresh figures from the current block.
    FillControllerValues(g_screenParams, g_controllerType, m_values);
    SetEnableStates(ControllerControlsFor(g_screenParams.u8(sp::kDriverChip)));
    PushValues();
    UpdateRefreshRate();
}

void CControllerSetDialog::UpdateRefreshRate()
{
    // Recomputes only the refresh rate and efficiency in m_values, then shows both.
    UpdateRefreshValues(g_screenParams, g_controllerType, m_values);
    GetDlgItem<QLineEdit>(this, IDC_REFRESH_RATE)->setText(QString::number(m_values.refreshRate));
    GetDlgItem<QLineEdit>(this, IDC_EFFICIENCY)->setText(m_values.efficiencyText);
}

void CControllerSetDialog::PushValues()
{
    const auto setText = [this](int id, const QString& text) { GetDlgItem<QLineEdit>(this, id)->setText(text); };
    setText(IDC_CHIP, m_values.chipName);
    setText(IDC_DECODER, m_values.decoderName);
    setText(IDC_OE_POLARITY, m_values.oeText);
    setText(IDC_MODULE_SIZE, m_values.moduleSizeText);
    setText(IDC_SCAN, m_values.scanText);
    setText(IDC_DA_POLARITY, m_values.daText);
    setText(IDC_EXTRACTION, QString::number(m_values.extractionPoints));
    setText(IDC_REFRESH_RATE, QString::number(m_values.refreshRate));
    setText(IDC_EFFICIENCY, m_values.efficiencyText);
    const std::pair<int, int> combos[] = {{IDC_CLOCK, m_values.clockIndex},
                                          {IDC_GREY, m_values.greyIndex},
                                          {IDC_GREY_MODE, m_values.greyMode},
                                          {IDC_REFRESH_MULTIPLE, m_values.refreshMultiple}};
    // setCurrentIndex does not emit activated, so no combo handler runs.
    for (auto [id, index] : combos)
        GetDlgItem<QComboBox>(this, id)->setCurrentIndex(index);
    {
        // The blockers last until the end of this block, so loading the sliders does not run
        // OnHScroll and send slider moves.
        const QSignalBlocker b0(Slider(IDC_BRIGHTNESS)), b1(Slider(IDC_RED)), b2(Slider(IDC_GREEN)),
            b3(Slider(IDC_BLUE));
        Slider(IDC_BRIGHTNESS)->setValue(int(m_values.brightness));
        for (int c = 0; c < 3; ++c)
            Slider(kGammaSliders[c])->setValue(GammaSliderPosition(m_values.gamma[c]));
    }
    setText(IDC_BRIGHTNESS_VALUE, QString::number(m_values.brightness));
    for (int c = 0; c < 3; ++c)
        setText(kGammaBoxes[c], GammaText(m_values.gamma[c]));
    GetDlgItem<QLabel>(this, IDC_LINE_CHANGE_NS)->setText(m_values.lineChangeNs);
    GetDlgItem<QLabel>(this, IDC_BLANKING_NS)->setText(m_values.blankingNs);
    // Rewriting a time box runs its text-change handler whenever the text changes, as typing does.
    setText(IDC_LINE_CHANGE, QString::number(m_values.lineChange));
    setText(IDC_BLANKING, QString::number(m_values.blanking));
}

void CControllerSetDialog::OnClockChange()
{
    m_values.clockIndex = GetDlgItem<QComboBox>(this, IDC_CLOCK)->currentIndex();
    m_edits.SetClockIndex(m_values.clockIndex);
    UpdateRefreshRate();
}

void CControllerSetDialog::OnGreyChange()
{
    m_values.greyIndex = GetDlgItem<QComboBox>(this, IDC_GREY)->currentIndex();
    // When SetGreyIndex returns true, the brightness is forced to kLowGreyBrightnessLimit. The
    // slider moves there with signals blocked, the box shows the limit and the user is told. The
    // refresh figures and PushGrey follow in every case.
    if (m_edits.SetGreyIndex(m_values.greyIndex)) {
        m_values.brightness = kLowGreyBrightnessLimit;
        {
            const QSignalBlocker quiet(Slider(IDC_BRIGHTNESS));
            Slider(IDC_BRIGHTNESS)->setValue(kLowGreyBrightnessLimit);
        }
        GetDlgItem<QLineEdit>(this, IDC_BRIGHTNESS_VALUE)->setText(QString::number(kLowGreyBrightnessLimit));
        ShowMessage(Text(1036), Text(1037), MB_OK | MB_ICONINFORMATION);
    }
    UpdateRefreshRate();
    m_edits.PushGrey();
}

void CControllerSetDialog::OnGreyModeChange()
{
    m_values.greyMode = GetDlgItem<QComboBox>(this, IDC_GREY_MODE)->currentIndex();
    m_edits.SetGreyMode(m_values.greyMode);
    UpdateRefreshRate();
}

void CControllerSetDialog::OnRefreshMultipleChange()
{
    m_values.refreshMultiple = GetDlgItem<QComboBox>(this, IDC_REFRESH_MULTIPLE)->currentIndex();
    m_edits.SetRefreshMultiple(m_values.refreshMultiple);
    UpdateRefreshRate();
}

void CControllerSetDialog::OnTimeText(int edit, unsigned& member, int nsLabel,
                                      void (ControllerPageEdits::*set)(unsigned))
{
    auto* box = GetDlgItem<QLineEdit>(this, edit);
    const QString text = box->text();
    // The text is accepted only if it is non-empty and all ASCII digits.
    bool ok = !text.isEmpty();
    for (QChar c : text)
        ok = ok && c >= u'0' && c <= u'9';
    // For example, "abc" gives a warning and keeps the member, "" keeps the member quietly and
    // "300" is taken as 300. If ClampTimeValue changes the number, the box is rewritten with the
    // clamped value, with signals blocked so this handler does not run again, and the text is
    // selected. The member, the ns label, m_edits and the refresh figures then all follow the
    // clamped value.
    unsigned value = ok ? text.toUInt() : member;
    // An emptied box waits for the new number; other text is refused and the last value kept.
    if (!ok && !text.isEmpty())
        ShowMessage(QString::fromLatin1(kNotUnsigned), QString(), MB_OK | MB_ICONWARNING);
    const unsigned clamped = ClampTimeValue(value);
    if (ok && clamped != value) {
        const QSignalBlocker quiet(box);
        box->setText(QString::number(clamped));
        box->selectAll();
    }
    member = clamped;
    GetDlgItem<QLabel>(this, nsLabel)->setText(TimeInNs(clamped));
    (m_edits.*set)(clamped);
    UpdateRefreshRate();
}

void CControllerSetDialog::OnLineChangeText()
{
    OnTimeText(IDC_LINE_CHANGE, m_values.lineChange, IDC_LINE_CHANGE_NS, &ControllerPageEdits::SetLineChange);
}

void CControllerSetDialog::OnBlankingText()
{
    OnTimeText(IDC_BLANKING, m_values.blanking, IDC_BLANKING_NS, &ControllerPageEdits::SetBlanking);
}

void CControllerSetDialog::OnTimeSpin(int edit, int step)
{
    // Steps the stored value by one within 0..255 and writes it to the box. The resulting
    // textChanged runs OnTimeText, which clamps it and sends it.
    unsigned value = edit == IDC_LINE_CHANGE ? m_values.lineChange : m_values.blanking;
    if (step > 0 && value < 255)
        ++value;
    else if (step < 0 && value > 0)
        --value;
    GetDlgItem<QLineEdit>(this, edit)->setText(QString::number(value));
}

void CControllerSetDialog::OnHScroll()
{
    const uint32_t now = Now();
    // A refused move re-arms m_pending for what is left of kScrollIntervalMs since LastScrollTick,
    // plus 1 ms. For example, if the interval were 100 and 40 ms had passed, the retry would fire
    // after 61 ms.
    if (!m_edits.AcceptScroll(now)) {
        // Apply the sliders' positions once the interval since the last accepted move is over.
        const uint32_t waited = now - m_edits.LastScrollTick();
        const uint32_t interval = ControllerPageEdits::kScrollIntervalMs;
        m_pending->start(int(interval - std::min(waited, interval)) + 1);
        return;
    }
    m_pending->stop();
    const int gamma[3] = {Slider(IDC_RED)->value(), Slider(IDC_GREEN)->value(), Slider(IDC_BLUE)->value()};
    // An accepted move sends all four slider positions together. The boxes then show what m_edits
    // actually put into g_screenParams, not the raw slider positions.
    m_edits.ApplySliders(Slider(IDC_BRIGHTNESS)->value(), gamma);
    m_values.brightness = g_screenParams.u8(sp::kBrightness);
    m_values.gamma[0] = g_screenParams.f32(sp::kGammaRed);
    m_values.gamma[1] = g_screenParams.f32(sp::kGammaGreen);
    m_values.gamma[2] = g_screenParams.f32(sp::kGammaBlue);
    GetDlgItem<QLineEdit>(this, IDC_BRIGHTNESS_VALUE)->setText(QString::number(m_values.brightness));
    for (int c = 0; c < 3; ++c)
        GetDlgItem<QLineEdit>(this, kGammaBoxes[c])->setText(GammaText(m_values.gamma[c]));
}

void CControllerSetDialog::OnSliderSpin(int slider, int step)
{
    QSlider* s = Slider(slider);
    {
        // Blocking the slider means OnHScroll runs only once, from the call below. setValue keeps
        // the value inside the slider's range, so stepping past either end changes nothing.
        const QSignalBlocker quiet(s);
        s->setValue(s->value() + step); // the slider keeps its range
    }
    OnHScroll();
}

void CControllerSetDialog::OnGammaPreset(int position)
{
    // All three sliders move with signals blocked, and a single OnHScroll then sends them together
    // instead of as three throttled moves.
    for (int id : kGammaSliders) {
        const QSignalBlocker quiet(Slider(id));
        Slider(id)->setValue(position);
    }
    OnHScroll();
}

void CControllerSetDialog::OnSmartSet()
{
    // With no guide link, the button does nothing. Choice 0 runs the wizard and then sends
    // WM_OUTPUT_TIMERS with OUTPUT_TIMERS_ALL to the output window. Choice 1 goes on only when the
    // module library reports success. It then asks the screen-parameter dialog to reload its pages
    // and calls PushModule. Any other choice does nothing.
    if (!m_links.chooseGuide)
        return;
    const int choice = m_links.chooseGuide();
    if (choice == 0) {
        if (m_links.runWizard)
            m_links.runWizard();
        if (m_links.toOutput)
            m_links.toOutput(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_ALL, 0);
    } else if (choice == 1) {
        if (!m_links.runModuleLibrary || !m_links.runModuleLibrary())
            return;
        if (m_links.toScreenPara)
            m_links.toScreenPara(WM_RELOAD_PAGES, 0, 0);
        m_edits.PushModule();
    }
}

namespace {

// ReloadPage refills the whole page from the block. PageShown only recomputes the refresh rate and
// efficiency.
class HostedControllerPage : public IScreenParaPage {
public:
    explicit HostedControllerPage(CControllerSetDialog* page) : m_page(page) {}
    QWidget* Widget() override { return m_page; }
    void ReloadPage() override { m_page->ShowChipName(); }
    // The cascade may have changed while another page showed: the figures follow it.
    void PageShown() override { m_page->UpdateRefreshRate(); }

private:
    CControllerSetDialog* m_page; // owned by its parent widget
};

} // namespace

ScreenParaPageFactory ControllerPageFactory(ControllerPageLinks links)
{
    // The links are copied into the factory. Each call creates a new page under `parent`, and Qt's
    // parent ownership, not the wrapper, deletes the widget.
    return [links = std::move(links)](QWidget* parent) -> std::unique_ptr<IScreenParaPage> {
        return std::make_unique<HostedControllerPage>(new CControllerSetDialog(links, parent));
    };
}
