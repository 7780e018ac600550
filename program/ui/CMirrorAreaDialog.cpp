/*
 * Builds the mirror-area panel's controls and keeps them a reflection of MirrorAreaPanel. Each
 * user action (combo choice, button click, coordinate edit) is forwarded to the logic, and the
 * logic's changed handler calls Sync, which rereads Controls() and Record() and rewrites the
 * widgets with their signals blocked or their unchanged text left alone. The message window made
 * by Bind carries window messages to the logic, which also receives that handle through SetWindow.
 * The controls fall into three id groups, and Sync shows the one chosen by Controls().group.
 */
#include "program/ui/CMirrorAreaDialog.h"

#include "platform/win/ui/DlgItem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString kSection = QStringLiteral("DIALOG_MIRRORAREA");
// These three lists are shown only when Controls().group is 0, 1 or 2 respectively; each list
// mixes labels, edits and buttons, all looked up by id in Sync.
const int kAreaGroup[] = {1409, 1408};
const int kWindowGroup[] = {1410, 1004, 1078};
const int kRectGroup[] = {1415, 1411, 1412, 1413, 1414, 1005, 1006, 1007, 1008, 1079};

} // namespace

CMirrorAreaDialog::CMirrorAreaDialog(vx::PanelServices& services, QWidget* parent)
    : CPanelView(parent), m_logic(std::make_unique<vx::MirrorAreaPanel>(services))
{
    // Bind must come before SetWindow, because Handle() stays null until Bind has created the
    // message window.
    Bind([this](UINT m, WPARAM w, LPARAM l) { return m_logic->HandleMessage(m, w, l); });
    m_logic->SetWindow(Handle());
    // Each change reported by the logic redraws the whole panel from its state through Sync.
    m_logic->SetChangedHandler([this] { Sync(); });

    auto* g = new QGridLayout(this);
    g->addWidget(Label(1406), 0, 0);
    auto* type = Combo(1407);
    g->addWidget(type, 0, 1, 1, 3);
    g->addWidget(Label(1409), 1, 0);
    auto* source = Combo(1408);
    g->addWidget(source, 1, 1, 1, 3);
    g->addWidget(Label(1410), 2, 0);
    QLineEdit* title = Edit(1004);
    // The window title is only displayed here; it is refreshed from the logic's windowText
    // whenever Sync runs.
    title->setReadOnly(true);
    g->addWidget(title, 2, 1, 1, 2);
    QPushButton* pickWindow = Button(1078);
    g->addWidget(pickWindow, 2, 3);
    g->addWidget(Label(1415), 3, 0, 1, 4);
    g->addWidget(Label(1411, QStringLiteral("X：")), 4, 0);
    g->addWidget(Edit(1005, 4, true), 4, 1);
    g->addWidget(Label(1412, QStringLiteral("Y：")), 4, 2);
    g->addWidget(Edit(1006, 4, true), 4, 3);
    g->addWidget(Label(1413), 5, 0);
    g->addWidget(Edit(1007, 4, true), 5, 1);
    g->addWidget(Label(1414), 5, 2);
    g->addWidget(Edit(1008, 4, true), 5, 3);
    QPushButton* pickRect = Button(1079);
    g->addWidget(pickRect, 6, 3);
    g->setRowStretch(7, 1); // the rows kept together at the top

    // activated fires only on a user's choice, never on the setCurrentIndex calls in Sync, so the
    // logic is not re-entered by its own refresh.
    connect(type, &QComboBox::activated, this, [this](int i) { m_logic->SetMirrorType(i); });
    connect(source, &QComboBox::activated, this, [this](int i) { m_logic->SelectSource(i); });
    connect(pickWindow, &QPushButton::clicked, this, [this] { m_logic->PickWindow(); });
    connect(pickRect, &QPushButton::clicked, this, [this] { m_logic->PickRectangle(); });
    // textEdited, unlike textChanged, is not emitted by setText, so the SetEditText calls in Sync
    // do not loop back into these setters.
    OnTextEdited(1005, [this](const QString& t) { m_logic->SetXText(t); });
    OnTextEdited(1006, [this](const QString& t) { m_logic->SetYText(t); });
    OnTextEdited(1007, [this](const QString& t) { m_logic->SetWidthText(t); });
    OnTextEdited(1008, [this](const QString& t) { m_logic->SetHeightText(t); });
    // Ends by running Sync once, so the controls show the logic's initial state.
    ApplyTexts();
}

CMirrorAreaDialog::~CMirrorAreaDialog() = default;

void CMirrorAreaDialog::ApplyTexts()
{
    // Each pair is a control id and a text key in kSection; 1078 and 1079 both take key 1004.
    const int labels[][2] = {{1406, 1001}, {1409, 1002}, {1410, 1003}, {1078, 1004},
                             {1079, 1004}, {1415, 1005}, {1413, 1006}, {1414, 1007}};
    for (const auto& l : labels)
        SetText(l[0], kSection, l[1]);
    // Keys 1101 to 1103 give the three mirror types, and FillCombo keeps the current index across
    // a language change.
    FillCombo(1407, kSection, 1101, 1103);
    Sync();
}

void CMirrorAreaDialog::Sync()
{
    const vx::MirrorControls& c = m_logic->Controls();
    // Exactly one group is visible at a time; a group value other than 0, 1 or 2 hides all three.
    for (int id : kAreaGroup)
        GetDlgItem(this, id)->setVisible(c.group == 0);
    for (int id : kWindowGroup)
        GetDlgItem(this, id)->setVisible(c.group == 1);
    for (int id : kRectGroup)
        GetDlgItem(this, id)->setVisible(c.group == 2);
    // Without a record, the type combo keeps its last index.
    if (const vx::MirrorRecord* r = m_logic->Record())
        SetComboIndex(GetDlgItem<QComboBox>(this, 1407), r->MirrorType);
    auto* source = GetDlgItem<QComboBox>(this, 1408);
    {
        // The source list is rebuilt on every Sync; the blocker keeps the clear and the refill
        // from emitting their index signals.
        const QSignalBlocker block(source);
        source->clear();
        source->addItems(c.sources);
        // An index of -1 leaves no item selected.
        source->setCurrentIndex(c.sourceSelected);
    }
    SetEditText(GetDlgItem<QLineEdit>(this, 1004), c.windowText);
    SetEditText(GetDlgItem<QLineEdit>(this, 1005), c.x);
    SetEditText(GetDlgItem<QLineEdit>(this, 1006), c.y);
    SetEditText(GetDlgItem<QLineEdit>(this, 1007), c.width);
    SetEditText(GetDlgItem<QLineEdit>(this, 1008), c.height);
}
