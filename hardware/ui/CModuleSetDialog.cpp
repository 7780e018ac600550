/*
 * Edits the global g_screenParams directly. Each handler writes its field, often through a vx
 * helper that returns the value actually stored, and shows that value back with signals blocked so
 * the write does not re-run the handler. Changes are sent as WM_DEVICE_COMMAND through the toMain
 * link by Push, and the Next button is driven with WM_SHOW_NEXT through toWizard. FillModulePage
 * sets the controls from the globals before any handler is connected. SetChipStates and
 * SetWiringStates then derive visibility and enabled states from the chip class and the two check
 * boxes. A copy of the parameters taken at construction supplies the grey bits when a non-PWM chip
 * other than SM16188 is chosen.
 */
#include "hardware/ui/CModuleSetDialog.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/SetupDialogMessages.h"
#include "hardware/ui/CRegisterSetDialog.h"
#include "platform/ini/LangText.h"
#include "platform/win/ui/MessageBox.h"
#include "platform/win/ui/DialogKeys.h"
#include "platform/win/ui/DlgItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <cstring>

namespace sp = vx::sp;

namespace {

constexpr char kSection[] = "DIALOG_MODULESET";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

// Entry 0 is null because item 1 is built from a language text. With items 25 and 26 appended in
// the constructor, each combo index equals the chip number stored in kDriverChip.
const char* const kChipItems[] = {
    nullptr,
    "2.2038S  (双锁存)",
    "3.MBI5151  (PWM)",
    "4.MBI5152  (PWM)",
    "5.MBI5153  (PWM)",
    "6.ICN2053  (PWM)",
    "7.SM16158  (PWM)",
    "8.SM16159  (PWM)",
    "9.SUM2030  (PWM)",
    "10.SUM2032  (PWM)",
    "11.SM16188  (特殊专用)",
    "12.SM16237DS  (双锁存)",
    "13.SUM2017TD  (双锁存)",
    "14.SM16207S  (双锁存)",
    "15.SM16227S  (双锁存)",
    "16.SM16237S  (双锁存)",
    "17.ICN2045  (双锁存)",
    "18.ICN2046  (双锁存)",
    "19.ICN2049  (双锁存)",
    "20.FM6126  (双锁存)",
    "21.SM16169S  (PWM)",
    "22.SM16259  (PWM)",
    "23.FM6153  (PWM)",
    "24.FM6253  (PWM)",
};

// The combo index is the stored kDecoderType value, both when shown and when written back.
const char* const kDecoders[] = {"无", "138", "595(1)", "595(2)", "RT5958", "SM5266", "ICN2013"};

// The controls the SM16188 preset disables, and those a regular wiring fixes.
constexpr int kPresetFixed[] = {1150, 1145, 1146, 1215, 1078, 1147, 1148, 1005, 1108, 1111, 1149, 1109};
// These are the controls disabled while regular wiring is ticked; SetWiringStates enables them
// otherwise.
constexpr int kWiringFixed[] = {1147, 1148, 1149, 1005, 1111, 1109, 1108};

} // namespace

CModuleSetDialog::CModuleSetDialog(SmartSetPageLinks links, QWidget* parent)
    : QWidget(parent), m_links(std::move(links)), m_gainTimer(new QTimer(this))
{
    // This copy is taken once and only supplies grey bits for OnChipChange.
    m_paramsCopy = g_screenParams;

    auto* group = SetDlgCtrlId(new QGroupBox(Text(1001), this), 1299);
    auto* grid = new QGridLayout(group);
    int row = 0;
    // The lambdas capture row by reference and place their widget on the current row, so every
    // caller must advance row itself.
    auto label = [&](int id, const QString& text) {
        auto* l = SetDlgCtrlId(new QLabel(text, group), id);
        grid->addWidget(l, row, 0);
        return l;
    };
    auto combo = [&](int id) {
        auto* c = SetDlgCtrlId(new QComboBox(group), id);
        grid->addWidget(c, row, 1);
        return c;
    };
    auto spin = [&](int id, int lo, int hi) {
        auto* s = SetDlgCtrlId(new QSpinBox(group), id);
        s->setRange(lo, hi);
        grid->addWidget(s, row, 1);
        return s;
    };

    label(1300, Text(1002));
    auto* chip = combo(IDC_CHIP);
    chip->addItem(QStringLiteral("1.") + Text(1022));
    for (int i = 1; i < 24; ++i)
        chip->addItem(QString::fromUtf8(kChipItems[i]));
    const QString custom = LoadLangText(g_langText, "DIALOG_RULEZX", 1011);
    chip->addItem(QStringLiteral("25.") + custom + QStringLiteral("  (PWM)"));
    chip->addItem(QStringLiteral("26.") + custom + QString::fromUtf8("  (双锁存)"));
    // The register button shares the chip row, and row++ here moves on to the decoder row.
    grid->addWidget(SetDlgCtrlId(new QPushButton(group), IDC_REGISTER), row++, 2);

    label(1301, Text(1003));
    auto* decoder = combo(IDC_DECODER);
    for (const char* d : kDecoders)
        decoder->addItem(QString::fromUtf8(d));
    ++row;

    label(IDC_GAIN_LABEL, LoadLangText(g_langText, "PUBLIC", 1008));
    auto* gain = SetDlgCtrlId(new QSlider(Qt::Horizontal, group), IDC_GAIN);
    gain->setRange(vx::kGainMin, vx::kGainMax);
    grid->addWidget(gain, row, 1);
    grid->addWidget(SetDlgCtrlId(new QLabel(group), IDC_GAIN_VALUE), row++, 2);

    // OE and DA each get three items. ShowModuleValues selects stored polarity + 1, so a stored 0
    // selects index 1.
    for (auto [labelId, key, id] : {std::tuple{1302, 1006, int(IDC_OE)}, std::tuple{1303, 1007, int(IDC_DA)}}) {
        label(labelId, Text(key));
        auto* list = combo(id);
        list->addItems({Text(1008), Text(1009), Text(1010)});
        ++row;
    }

    grid->addWidget(SetDlgCtrlId(new QCheckBox(Text(1011), group), IDC_REGULAR_WIRING), row, 0);
    grid->addWidget(SetDlgCtrlId(new QPushButton(Text(1012), group), IDC_CHOOSE_WIRING), row, 1);
    grid->addWidget(SetDlgCtrlId(new QLabel(group), IDC_WIRING_NAME), row++, 2);

    label(1304, Text(1013));
    spin(IDC_WIDTH, 0, 999);
    ++row;
    label(1306, Text(1015));
    spin(IDC_HEIGHT, 0, 999);
    // The height-unknown box sits on the height row, in column 2.
    grid->addWidget(SetDlgCtrlId(new QCheckBox(Text(1008), group), IDC_HEIGHT_UNKNOWN), row++, 2);
    label(1305, Text(1014));
    spin(IDC_EXTRACTION, 0, 999);
    ++row;
    label(1307, Text(1016));
    combo(IDC_SCAN);
    ++row;
    label(1308, Text(1019));
    combo(IDC_CASCADE)->addItems({Text(1020), Text(1021)});
    ++row;

    auto* outer = new QGridLayout(this);
    outer->addWidget(group, 0, 0);

    // The timer is single-shot and restarted on every slider move. A drag therefore sends one
    // Push(0), 200 ms after the last move.
    m_gainTimer->setSingleShot(true);
    m_gainTimer->setInterval(200);
    connect(m_gainTimer, &QTimer::timeout, this, [this] { Push(0); });

    // The controls are filled before any handler is connected, so filling them writes nothing back
    // through the value handlers.
    FillModulePage();

    auto onIndex = [this](int id, void (CModuleSetDialog::*handler)()) {
        // activated fires only on a user choice, not on setCurrentIndex, so filling the lists from
        // code never runs these handlers.
        connect(GetDlgItem<QComboBox>(this, id), &QComboBox::activated, this, handler);
    };
    onIndex(IDC_CHIP, &CModuleSetDialog::OnChipChange);
    onIndex(IDC_DECODER, &CModuleSetDialog::OnDecoderChange);
    onIndex(IDC_SCAN, &CModuleSetDialog::OnScanChange);
    onIndex(IDC_CASCADE, &CModuleSetDialog::OnCascadeChange);
    connect(GetDlgItem<QComboBox>(this, IDC_OE), &QComboBox::activated, this, [this] { OnPolarityChange(IDC_OE); });
    connect(GetDlgItem<QComboBox>(this, IDC_DA), &QComboBox::activated, this, [this] { OnPolarityChange(IDC_DA); });
    auto onSpin = [this](int id, void (CModuleSetDialog::*handler)()) {
        // valueChanged fires on setValue from code too, which is why every programmatic setValue
        // on these boxes is wrapped in a QSignalBlocker.
        connect(GetDlgItem<QSpinBox>(this, id), &QSpinBox::valueChanged, this, handler);
    };
    onSpin(IDC_WIDTH, &CModuleSetDialog::OnWidthChange);
    onSpin(IDC_HEIGHT, &CModuleSetDialog::OnHeightChange);
    onSpin(IDC_EXTRACTION, &CModuleSetDialog::OnExtractionChange);
    connect(GetDlgItem<QCheckBox>(this, IDC_HEIGHT_UNKNOWN), &QCheckBox::clicked, this,
            &CModuleSetDialog::OnHeightUnknown);
    connect(GetDlgItem<QCheckBox>(this, IDC_REGULAR_WIRING), &QCheckBox::clicked, this,
            &CModuleSetDialog::OnRegularWiring);
    connect(gain, &QSlider::valueChanged, this, &CModuleSetDialog::OnGainMoved);
    connect(GetDlgItem<QPushButton>(this, IDC_CHOOSE_WIRING), &QPushButton::clicked, this,
            &CModuleSetDialog::OnChooseWiring);
    connect(GetDlgItem<QPushButton>(this, IDC_REGISTER), &QPushButton::clicked, this, &CModuleSetDialog::OnRegister);
}

void CModuleSetDialog::Push(int code, int lParam)
{
    // With no toMain link, Push does nothing.
    if (m_links.toMain)
        m_links.toMain(WM_DEVICE_COMMAND, WPARAM(code), LPARAM(lParam));
}

void CModuleSetDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys that IsDialogEndKey reports are accepted here, so they do not propagate to the parent
    // that hosts this page. Other keys take QWidget's default path.
    if (IsDialogEndKey(event))
        return event->accept();
    QWidget::keyPressEvent(event);
}

void CModuleSetDialog::SetWiringStates()
{
    const bool regular = GetDlgItem<QCheckBox>(this, IDC_REGULAR_WIRING)->isChecked();
    const bool heightUnknown = GetDlgItem<QCheckBox>(this, IDC_HEIGHT_UNKNOWN)->isChecked();
    if (auto* w = GetDlgItem(this, IDC_CHOOSE_WIRING))
        w->setEnabled(regular);
    for (int id : kWiringFixed)
        if (auto* w = GetDlgItem(this, id))
            w->setEnabled(!regular && !((id == IDC_HEIGHT || id == 1108) && heightUnknown));
}

void CModuleSetDialog::SetChipStates(int chip)
{
    const vx::ChipClass cls = vx::ClassOfChip(chip);
    // The gain controls are visible only for PWM chips, and the register button only for the
    // custom class.
    for (int id : {int(IDC_GAIN), int(IDC_GAIN_LABEL), int(IDC_GAIN_VALUE)})
        GetDlgItem(this, id)->setVisible(cls == vx::ChipClass::Pwm);
    GetDlgItem(this, IDC_REGISTER)->setVisible(cls == vx::ChipClass::Custom);
    // SM16188 disables its preset-fixed controls and returns without re-enabling anything. Other
    // chips re-enable the decoder and the wiring box, set OE and DA from PolarityListsEnabled, and
    // then apply the wiring rules.
    if (cls == vx::ChipClass::Sm16188) {
        for (int id : kPresetFixed)
            if (auto* w = GetDlgItem(this, id))
                w->setEnabled(false);
        return;
    }
    for (int id : {int(IDC_DECODER), int(IDC_REGULAR_WIRING)})
        GetDlgItem(this, id)->setEnabled(true);
    for (int id : {int(IDC_OE), int(IDC_DA)})
        GetDlgItem(this, id)->setEnabled(vx::PolarityListsEnabled(chip));
    SetWiringStates();
}

void CModuleSetDialog::FillScanList(int chip)
{
    auto* scan = GetDlgItem<QComboBox>(this, IDC_SCAN);
    const QSignalBlocker quiet(scan);
    scan->clear();
    scan->addItems({Text(1008), Text(1017)});
    // The list starts with two fixed items, then "1/k" for k from 2 up to the chip's limit; a
    // limit of 4 gives five items in all. The selection comes from ScanChoiceFor, not from the
    // previous list.
    for (int k = 2; k <= vx::ScanListLimit(chip); ++k)
        scan->addItem(QStringLiteral("1/%1 %2").arg(k).arg(Text(1018)));
    scan->setCurrentIndex(vx::ScanChoiceFor(g_screenParams, chip));
}

void CModuleSetDialog::ShowGain()
{
    const int gain = vx::ClampGain(g_screenParams);
    auto* slider = GetDlgItem<QSlider>(this, IDC_GAIN);
    const QSignalBlocker quiet(slider);
    slider->setValue(gain);
    // The slider works in tenths of a percent, so 1000 shows "100.0%".
    GetDlgItem<QLabel>(this, IDC_GAIN_VALUE)->setText(QString::asprintf("%.1f%%", gain / 10.0));
}

void CModuleSetDialog::FillModulePage()
{
    // A stored chip above kLastChip is reset to 0 before it is used as a combo index.
    if (g_screenParams.u8(sp::kDriverChip) > vx::kLastChip)
        g_screenParams.setU8(sp::kDriverChip, 0);
    const int chip = g_screenParams.u8(sp::kDriverChip);
    GetDlgItem<QComboBox>(this, IDC_CHIP)->setCurrentIndex(chip);
    GetDlgItem<QCheckBox>(this, IDC_HEIGHT_UNKNOWN)->setChecked(false);
    GetDlgItem<QCheckBox>(this, IDC_REGULAR_WIRING)->setChecked(g_screenParams.u8(sp::kRegularWiring) != 0);
    SetChipStates(chip);
    // SM16188 forces grey bits to 1 and clears the wiring name.
    if (chip == vx::kChipSm16188) {
        g_screenParams.setU8(sp::kGreyBits, 1);
        std::memset(g_wiringName, 0, sizeof g_wiringName);
    }
    ShowGain();
    FillScanList(chip);
    ShowModuleValues();
    // g_wiringName is read as a zero-terminated UTF-16 string, so a cleared name shows as empty.
    GetDlgItem<QLabel>(this, IDC_WIRING_NAME)->setText(QString::fromUtf16(g_wiringName));
    // OnRegularWiring writes the check box state into the parameters and sets the wiring states.
    // It is skipped for SM16188 so the preset's disabled controls stay disabled.
    if (chip != vx::kChipSm16188)
        OnRegularWiring();
}

vx::ModuleKnowledge CModuleSetDialog::Knowledge() const
{
    vx::ModuleKnowledge known;
    // A snapshot of the list indices and check boxes, taken each time a handler needs them.
    known.oeChoice = GetDlgItem<QComboBox>(this, IDC_OE)->currentIndex();
    known.daChoice = GetDlgItem<QComboBox>(this, IDC_DA)->currentIndex();
    known.scanChoice = GetDlgItem<QComboBox>(this, IDC_SCAN)->currentIndex();
    known.heightUnknown = GetDlgItem<QCheckBox>(this, IDC_HEIGHT_UNKNOWN)->isChecked();
    known.regularWiring = GetDlgItem<QCheckBox>(this, IDC_REGULAR_WIRING)->isChecked();
    return known;
}

unsigned CModuleSetDialog::ModuleWidth() const
{
    return unsigned(GetDlgItem<QSpinBox>(this, IDC_WIDTH)->value());
}
unsigned CModuleSetDialog::GroupHeight() const
{
    return unsigned(GetDlgItem<QSpinBox>(this, IDC_HEIGHT)->value());
}

void CModuleSetDialog::OnChipChange()
{
    const int chip = GetDlgItem<QComboBox>(this, IDC_CHIP)->currentIndex();
    g_screenParams.setU8(sp::kDriverChip, static_cast<uint8_t>(chip));
    // Grey bits become 1 for SM16188, stay as they are for PWM chips, and are restored from the
    // construction-time copy for every other chip.
    if (chip == vx::kChipSm16188)
        g_screenParams.setU8(sp::kGreyBits, 1);
    else if (vx::ClassOfChip(chip) != vx::ChipClass::Pwm)
        g_screenParams.setU8(sp::kGreyBits, m_paramsCopy.u8(sp::kGreyBits));
    SetChipStates(chip);
    // If the SM16188 preset fails, its message has already been shown. The lists, values and
    // device are then left untouched and nothing is pushed.
    if (chip == vx::kChipSm16188 && !LoadPreset()) {
        // The page keeps the SM16188 states, so Next stays hidden as when the preset loads.
        if (m_links.toWizard)
            m_links.toWizard(WM_SHOW_NEXT, 0, 0);
        return;
    }
    ShowGain();
    FillScanList(chip);
    ShowModuleValues();
    if (m_links.toWizard)
        m_links.toWizard(WM_SHOW_NEXT, chip == vx::kChipSm16188 ? 0 : 1, 0);
    Push(0);
    // After the general Push(0), code 1 is pushed once for each of tables 0, 1 and 2.
    for (int table = 0; table < 3; ++table)
        Push(1, table);
    // Custom chips open the register editor immediately.
    if (vx::ClassOfChip(chip) == vx::ChipClass::Custom)
        OnRegister();
}

bool CModuleSetDialog::LoadPreset()
{
    // On Loaded, the preset has filled g_screenParams and g_wiringTable; the name, its label and
    // the height-unknown box are cleared below.
    switch (vx::LoadModulePreset(vx::Sm16188PresetPath(), g_screenParams, g_wiringTable)) {
    case vx::PresetLoad::CannotOpen:
        ShowMessage(Text(1026), Text(1028), MB_OK | MB_ICONERROR);
        return false;
    case vx::PresetLoad::NotValid:
        ShowMessage(Text(1027), Text(1028), MB_OK | MB_ICONERROR);
        return false;
    case vx::PresetLoad::Loaded:
        break;
    }
    std::memset(g_wiringName, 0, sizeof g_wiringName);
    GetDlgItem<QLabel>(this, IDC_WIRING_NAME)->clear();
    GetDlgItem<QCheckBox>(this, IDC_HEIGHT_UNKNOWN)->setChecked(false);
    return true;
}

void CModuleSetDialog::ShowModuleValues()
{
    // The spin boxes are blocked because setValue would emit valueChanged and write the shown
    // values back through their handlers.
    const QSignalBlocker q1(GetDlgItem(this, IDC_WIDTH)), q2(GetDlgItem(this, IDC_HEIGHT)),
        q3(GetDlgItem(this, IDC_EXTRACTION));
    GetDlgItem<QComboBox>(this, IDC_DECODER)->setCurrentIndex(g_screenParams.u8(sp::kDecoderType));
    GetDlgItem<QComboBox>(this, IDC_OE)->setCurrentIndex(g_screenParams.u8(sp::kOePolarity) + 1);
    GetDlgItem<QComboBox>(this, IDC_DA)->setCurrentIndex(g_screenParams.u8(sp::kDataPolarity) + 1);
    GetDlgItem<QSpinBox>(this, IDC_WIDTH)->setValue(vx::ModuleWidthOf(g_screenParams));
    GetDlgItem<QSpinBox>(this, IDC_HEIGHT)->setValue(g_screenParams.u8(sp::kModuleHeight));
    GetDlgItem<QSpinBox>(this, IDC_EXTRACTION)->setValue(g_screenParams.u8(sp::kExtractionPoints));
    GetDlgItem<QComboBox>(this, IDC_CASCADE)->setCurrentIndex(g_screenParams.u8(sp::kCascadeSplit));
}

void CModuleSetDialog::ShowMessage(const QString& text, const QString& caption, int flags)
{
    ShowMessageBox(this, text, caption, flags);
}

void CModuleSetDialog::OnDecoderChange()
{
    g_screenParams.setU8(sp::kDecoderType,
                         static_cast<uint8_t>(GetDlgItem<QComboBox>(this, IDC_DECODER)->currentIndex()));
    Push(0);
}

void CModuleSetDialog::OnPolarityChange(int list)
{
    const std::size_t offset = list == IDC_OE ? sp::kOePolarity : sp::kDataPolarity;
    // SetPolarity reports whether anything changed, and the device is pushed only then.
    if (vx::SetPolarity(g_screenParams, offset, GetDlgItem<QComboBox>(this, list)->currentIndex()))
        Push(0);
}

void CModuleSetDialog::OnWidthChange()
{
    auto* edit = GetDlgItem<QSpinBox>(this, IDC_WIDTH);
    // A negative box value is passed as 0, and the current extraction goes along with the width.
    // If the helper stores a different width, the box is corrected with its signals blocked.
    const unsigned shown = vx::SetModuleWidth(g_screenParams, unsigned(std::max(0, edit->value())),
                                              unsigned(GetDlgItem<QSpinBox>(this, IDC_EXTRACTION)->value()));
    if (int(shown) != edit->value()) {
        const QSignalBlocker quiet(edit);
        edit->setValue(int(shown));
    }
}

void CModuleSetDialog::OnHeightChange()
{
    auto* edit = GetDlgItem<QSpinBox>(this, IDC_HEIGHT);
    const unsigned shown = vx::SetGroupHeight(g_screenParams, unsigned(std::max(0, edit->value())));
    if (int(shown) != edit->value()) {
        const QSignalBlocker quiet(edit);
        edit->setValue(int(shown));
    }
}

void CModuleSetDialog::OnExtractionChange()
{
    auto* edit = GetDlgItem<QSpinBox>(this, IDC_EXTRACTION);
    const unsigned shown = vx::SetExtraction(g_screenParams, unsigned(std::max(0, edit->value())), ModuleWidth());
    if (int(shown) != edit->value()) {
        const QSignalBlocker quiet(edit);
        edit->setValue(int(shown));
    }
}

void CModuleSetDialog::OnScanChange()
{
    const vx::ModuleKnowledge known = Knowledge();
    // The new scan choice determines the group height, which is shown in the height box without
    // re-running OnHeightChange. The controller type is read from its atomic.
    const unsigned height = vx::SetScanChoice(g_screenParams, known.scanChoice, known.heightUnknown, GroupHeight(),
                                              g_controllerType.load());
    auto* edit = GetDlgItem<QSpinBox>(this, IDC_HEIGHT);
    const QSignalBlocker quiet(edit);
    edit->setValue(int(height));
}

void CModuleSetDialog::OnHeightUnknown()
{
    const bool ticked = GetDlgItem<QCheckBox>(this, IDC_HEIGHT_UNKNOWN)->isChecked();
    // Unticking leaves the height value as it is and only changes which controls are enabled.
    if (ticked) {
        auto* edit = GetDlgItem<QSpinBox>(this, IDC_HEIGHT);
        const QSignalBlocker quiet(edit);
        edit->setValue(int(vx::SetHeightUnknown(g_screenParams)));
    }
    SetWiringStates();
}

void CModuleSetDialog::OnRegularWiring()
{
    const bool ticked = GetDlgItem<QCheckBox>(this, IDC_REGULAR_WIRING)->isChecked();
    g_screenParams.setU8(sp::kRegularWiring, ticked ? 1 : 0);
    if (ticked) {
        // Ticking regular wiring clears height-unknown; unticking it also clears the wiring name
        // and its label.
        GetDlgItem<QCheckBox>(this, IDC_HEIGHT_UNKNOWN)->setChecked(false);
    } else {
        std::memset(g_wiringName, 0, sizeof g_wiringName);
        GetDlgItem<QLabel>(this, IDC_WIRING_NAME)->clear();
    }
    SetWiringStates();
}

void CModuleSetDialog::OnChooseWiring()
{
    // With no chooser link, or when the chooser returns false, nothing changes.
    if (!m_links.chooseWiring || !m_links.chooseWiring())
        return;
    GetDlgItem<QLabel>(this, IDC_WIRING_NAME)->setText(QString::fromUtf16(g_wiringName));
    // After a wiring is chosen, the scan list and the values are refilled from g_screenParams.
    FillScanList(g_screenParams.u8(sp::kDriverChip));
    ShowModuleValues();
}

void CModuleSetDialog::OnCascadeChange()
{
    // A cascade change is written but not pushed.
    vx::SetCascade(g_screenParams, GetDlgItem<QComboBox>(this, IDC_CASCADE)->currentIndex());
}

void CModuleSetDialog::OnGainMoved()
{
    const int position = GetDlgItem<QSlider>(this, IDC_GAIN)->value();
    // The gain is stored at once, and the device push waits for the timer.
    g_screenParams.setU16(sp::kBrightnessGain, static_cast<uint16_t>(position));
    GetDlgItem<QLabel>(this, IDC_GAIN_VALUE)->setText(QString::asprintf("%.1f%%", position / 10.0));
    m_gainTimer->start();
}

bool CModuleSetDialog::RunRegisterEditor(CRegisterSetDialog& editor)
{
    // The editor runs modally, and only Accepted counts as a change.
    return editor.exec() == QDialog::Accepted;
}

void CModuleSetDialog::OnRegister()
{
    CRegisterSetDialog editor(this);
    // The editor starts from the current parameters. Only on acceptance are its registers stored
    // and the device pushed; cancelling changes nothing.
    editor.Params() = g_screenParams;
    if (!RunRegisterEditor(editor))
        return;
    editor.StoreRegisters();
    Push(0);
}
