/*
 * Builds the effect panel in code and ties each control to an EffectPanel setter, with Sync
 * copying the logic's control values back after every change. Two sets of controls share the same
 * three grid rows: the entry, stay and exit effect rows, and the scrolling rows. Sync shows one
 * set or the other from flags in the controls, so the panel keeps one height. The constructor
 * calls Sync once after ApplyTexts, so the first state is shown before any change is reported.
 */
#include "program/ui/CEffectDialog.h"

#include "platform/win/ui/DlgItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

const QString kSection = QStringLiteral("DIALOG_EFFECT");
// Every id in the effect rows; Sync shows or hides them together from effectRowsShown.
const int kEffectRows[] = {1238, 1239, 1240, 1050, 1051, 1052, 1241, 1242, 1243, 1004, 1005, 1006, 1244, 1245, 1246};
// Every id in the scrolling rows: the speed row, and both stop choices with their edits and units.
const int kScrolling[] = {1247, 1174, 1184, 1231, 1232, 1233, 1234, 1235, 1236, 1237};

} // namespace

CEffectDialog::CEffectDialog(vx::PanelServices& services, QWidget* parent)
    : CPanelView(parent), m_logic(std::make_unique<vx::EffectPanel>(services))
{
    Bind([this](UINT m, WPARAM w, LPARAM l) { return m_logic->HandleMessage(m, w, l); });
    m_logic->SetWindow(Handle());
    m_logic->SetChangedHandler([this] { Sync(); });

    // Two sets of rows that take turns in the same three rows: the entry, stay and exit effects
    // with their times, or (for scrolling items) the scroll direction, the speed and how long
    // the item plays. The panel's height is the same for either.
    auto* g = new QGridLayout(this);
    g->setContentsMargins(8, 4, 8, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    const int rowLabels[3] = {1238, 1239, 1240}, combos[3] = {1050, 1051, 1052}, timeLabels[3] = {1241, 1242, 1243},
              edits[3] = {1004, 1005, 1006}, units[3] = {1244, 1245, 1246};
    for (int r = 0; r < 3; ++r) {
        g->addWidget(Label(rowLabels[r]), r, 0);
        g->addWidget(Combo(combos[r]), r, 1);
        g->addWidget(Label(timeLabels[r]), r, 2);
        // Columns in each row: label, effect combo, time label, time edit, unit.
        g->addWidget(Edit(edits[r], 0, true), r, 3);
        g->addWidget(Label(units[r]), r, 4);
    }
    // The stay effect combo is never enabled; it holds a single item and Sync keeps it at index 0.
    GetDlgItem(this, 1051)->setEnabled(false);
    auto* moves = new QHBoxLayout;
    moves->setSpacing(6);
    // The two move buttons are checkable, start hidden and share row 0 with the first effect row.
    // Sync shows them when moveBoxesShown is set.
    for (int id : {1173, 1176}) {
        QPushButton* b = Button(id);
        b->setCheckable(true);
        b->hide();
        moves->addWidget(b);
    }
    moves->addStretch();
    g->addLayout(moves, 0, 0, 1, 5);
    auto* speedRow = new QHBoxLayout;
    speedRow->setSpacing(6);
    speedRow->addWidget(Label(1247));
    speedRow->addSpacing(10);
    speedRow->addWidget(Label(1184));
    auto* speed = Combo(1231);
    for (int i = 1; i <= 10; ++i)
        speed->addItem(QString::number(i));
    speedRow->addWidget(speed);
    speedRow->addSpacing(10);
    speedRow->addWidget(Check(1174));
    speedRow->addStretch();
    g->addLayout(speedRow, 1, 0, 1, 5);
    auto* stopRow = new QHBoxLayout;
    stopRow->setSpacing(6);
    // How the item ends: after a time, or after a number of passes; each a choice, its
    // number and its unit.
    const int stops[2][3] = {{1232, 1233, 1234}, {1235, 1236, 1237}};
    for (const auto& stop : stops) {
        // Spacing is added only before the second choice.
        if (stop[0] != stops[0][0])
            stopRow->addSpacing(16);
        // Both radios have this dialog as their parent, so they exclude each other.
        stopRow->addWidget(SetDlgCtrlId(new QRadioButton(this), stop[0]));
        QLineEdit* number = Edit(stop[1], 0, true);
        number->setFixedWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        stopRow->addWidget(number);
        stopRow->addWidget(Label(stop[2]));
    }
    stopRow->addStretch();
    g->addLayout(stopRow, 2, 0, 1, 5);
    g->setColumnStretch(5, 1);
    // Column 5 and row 3 take the spare space, which keeps the controls at the top left.
    g->setRowStretch(3, 1);

    connect(GetDlgItem<QComboBox>(this, 1050), &QComboBox::activated, this, [this](int i) { m_logic->SetInStyle(i); });
    connect(GetDlgItem<QComboBox>(this, 1052), &QComboBox::activated, this, [this](int i) { m_logic->SetOutStyle(i); });
    OnTextEdited(1004, [this](const QString& t) { m_logic->SetInTimeText(t); });
    OnTextEdited(1005, [this](const QString& t) { m_logic->SetDelayTimeText(t); });
    OnTextEdited(1006, [this](const QString& t) { m_logic->SetOutTimeText(t); });
    // For a checkable button, clicked carries the new checked state.
    connect(GetDlgItem<QPushButton>(this, 1173), &QPushButton::clicked, this,
            [this](bool on) { m_logic->ClickMoveLeft(on); });
    connect(GetDlgItem<QPushButton>(this, 1176), &QPushButton::clicked, this,
            [this](bool on) { m_logic->ClickMoveRight(on); });
    connect(speed, &QComboBox::activated, this, [this](int i) { m_logic->SetSpeedIndex(i); });
    connect(GetDlgItem<QCheckBox>(this, 1174), &QCheckBox::clicked, this,
            [this](bool on) { m_logic->SetContinue(on); });
    // The clicked radio sets stop type 0 or 1.
    connect(GetDlgItem<QRadioButton>(this, 1232), &QRadioButton::clicked, this, [this] { m_logic->SetStopType(0); });
    connect(GetDlgItem<QRadioButton>(this, 1235), &QRadioButton::clicked, this, [this] { m_logic->SetStopType(1); });
    OnTextEdited(1233, [this](const QString& t) { m_logic->SetMoveTimeText(t); });
    OnTextEdited(1236, [this](const QString& t) { m_logic->SetPlayCountText(t); });
    ApplyTexts();
    // Sync is called here, so the panel shows the initial control values, including its own
    // visibility.
    Sync();
}

CEffectDialog::~CEffectDialog() = default;

void CEffectDialog::ApplyTexts()
{
    const int labels[][2] = {{1238, 1001}, {1239, 1002}, {1240, 1003}, {1241, 1004}, {1242, 1004}, {1243, 1004},
                             {1244, 1005}, {1245, 1005}, {1246, 1005}, {1234, 1005}, {1173, 1006}, {1176, 1013},
                             {1184, 1007}, {1174, 1008}, {1247, 1009}, {1232, 1010}, {1235, 1011}, {1237, 1012}};
    for (const auto& l : labels)
        SetText(l[0], kSection, l[1]);
    // The entry and exit lists use keys 1101 to 1162; the stay list uses key 1101 only.
    FillCombo(1050, kSection, 1101, 1162);
    FillCombo(1052, kSection, 1101, 1162);
    FillCombo(1051, kSection, 1101, 1101);
}

void CEffectDialog::Sync()
{
    const vx::EffectControls& c = m_logic->Controls();
    // The whole panel's visibility follows c.visible.
    setVisible(c.visible);
    SetComboIndex(GetDlgItem<QComboBox>(this, 1050), c.inStyle);
    SetComboIndex(GetDlgItem<QComboBox>(this, 1051), 0);
    SetComboIndex(GetDlgItem<QComboBox>(this, 1052), c.outStyle);
    SetEditText(GetDlgItem<QLineEdit>(this, 1004), c.inTime);
    SetEditText(GetDlgItem<QLineEdit>(this, 1005), c.delayTime);
    SetEditText(GetDlgItem<QLineEdit>(this, 1006), c.outTime);
    GetDlgItem(this, 1004)->setEnabled(c.inTimeEnabled);
    GetDlgItem(this, 1005)->setEnabled(c.delayTimeEnabled);
    GetDlgItem(this, 1006)->setEnabled(c.outTimeEnabled);
    for (int id : {1173, 1176}) {
        auto* b = GetDlgItem<QPushButton>(this, id);
        // Each button's checked state and visibility are set while its signals are blocked.
        const QSignalBlocker block(b);
        b->setChecked(id == 1173 ? c.moveLeft : c.moveRight);
        b->setVisible(c.moveBoxesShown);
    }
    // A control that is in neither list keeps its visibility.
    for (int id : kEffectRows)
        GetDlgItem(this, id)->setVisible(c.effectRowsShown);
    for (int id : kScrolling)
        GetDlgItem(this, id)->setVisible(c.scrollingShown);
    SetComboIndex(GetDlgItem<QComboBox>(this, 1231), c.speedIndex);
    SetChecked(GetDlgItem<QCheckBox>(this, 1174), c.isContinue);
    for (int id : {1232, 1235}) {
        auto* r = GetDlgItem<QRadioButton>(this, id);
        const QSignalBlocker block(r);
        // A stopType of 0 checks 1232, and any other value checks 1235.
        r->setChecked((id == 1232) == (c.stopType == 0));
    }
    SetEditText(GetDlgItem<QLineEdit>(this, 1233), c.moveTime);
    SetEditText(GetDlgItem<QLineEdit>(this, 1236), c.playCount);
    // These edits stay visible along with their row, but each is enabled by its own flag.
    GetDlgItem(this, 1233)->setEnabled(c.moveTimeEnabled);
    GetDlgItem(this, 1236)->setEnabled(c.playCountEnabled);
}
