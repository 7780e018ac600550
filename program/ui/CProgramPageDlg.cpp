/*
 * Lays out the program panel and mirrors ProgramPagePanel in it. The constructor builds the name,
 * background colour, picture, music list and stop-mode controls and forwards each user action to
 * the logic; the logic's changed handler calls Sync, which rewrites every control from Controls().
 * Sync sets m_syncing so the music list's row handler ignores the rows Sync selects itself, and it
 * blocks signals on the combo, the list and the radio buttons. ApplyTexts, called at the end of
 * construction, reloads the label and button texts and then syncs.
 */
#include "program/ui/CProgramPageDlg.h"

#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/DlgItem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {
const QString kSection = QStringLiteral("DIALOG_PROGRAM");
}

CProgramPageDlg::CProgramPageDlg(vx::PanelServices& services, QWidget* parent)
    : CPanelView(parent), m_logic(std::make_unique<vx::ProgramPagePanel>(services))
{
    // Bind comes first so that Handle() is valid for SetWindow.
    Bind([this](UINT m, WPARAM w, LPARAM l) { return m_logic->HandleMessage(m, w, l); });
    m_logic->SetWindow(Handle());
    m_logic->SetChangedHandler([this] { Sync(); });

    auto* g = new QGridLayout(this);
    g->addWidget(Label(1312), 0, 0, 1, 4);
    g->addWidget(Label(1313), 1, 0);
    // The name edit is capped at the logic's kMaxName characters.
    QLineEdit* name = Edit(1027, vx::ProgramPagePanel::kMaxName);
    g->addWidget(name, 1, 1, 1, 3);
    g->addWidget(Label(1314), 2, 0);
    auto* colour = Picker(1000);
    g->addWidget(colour, 2, 1);
    g->addWidget(Label(1315), 3, 0);
    auto* picture = Combo(1028);
    g->addWidget(picture, 3, 1, 1, 3);
    g->addWidget(Label(1316), 4, 0);
    // The list is not made by a CPanelView helper, so its id is set here directly.
    auto* music = SetDlgCtrlId(new QListWidget(this), 1029);
    g->addWidget(music, 5, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    // Five buttons, wired by id below: add, delete, move up, move down and clear music.
    for (int id : {1030, 1031, 1032, 1033, 1034})
        buttons->addWidget(Button(id));
    g->addLayout(buttons, 6, 0, 1, 4);
    g->addWidget(Label(1317), 7, 0, 1, 4);
    auto* byContent = SetDlgCtrlId(new QRadioButton(this), 1035);
    auto* fixed = SetDlgCtrlId(new QRadioButton(this), 1036);
    g->addWidget(byContent, 8, 0, 1, 2);
    g->addWidget(Edit(1038), 8, 2);
    g->addWidget(Label(1318), 8, 3);
    g->addWidget(fixed, 9, 0, 1, 2);
    // The fixed play time takes digits only, and its text goes to the logic unparsed through
    // SetPlayTimeText.
    g->addWidget(Edit(1037, 0, true), 9, 2);
    g->addWidget(Label(1319), 9, 3);
    // Control 1038 only shows a value from the logic, so it is both read-only and disabled.
    GetDlgItem<QLineEdit>(this, 1038)->setReadOnly(true);
    GetDlgItem(this, 1038)->setEnabled(false);

    connect(name, &QLineEdit::textEdited, this, [this](const QString& t) { m_logic->SetName(t); });
    // The colour is read back from the picker each time it reports a pick.
    connect(colour, &CColorPicker::colorPicked, this, [this, colour] { m_logic->SetBackColor(colour->GetColor()); });
    connect(picture, &QComboBox::activated, this, [this](int i) { m_logic->SelectPicture(i); });
    // currentRowChanged also fires for row changes made in code, and m_syncing drops those made
    // during Sync.
    connect(music, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_syncing)
            m_logic->SelectMusic(row);
    });
    connect(GetDlgItem<QPushButton>(this, 1030), &QPushButton::clicked, this, [this] { m_logic->AddMusic(); });
    connect(GetDlgItem<QPushButton>(this, 1031), &QPushButton::clicked, this, [this] { m_logic->DeleteMusic(); });
    connect(GetDlgItem<QPushButton>(this, 1032), &QPushButton::clicked, this, [this] { m_logic->MoveMusicUp(); });
    connect(GetDlgItem<QPushButton>(this, 1033), &QPushButton::clicked, this, [this] { m_logic->MoveMusicDown(); });
    connect(GetDlgItem<QPushButton>(this, 1034), &QPushButton::clicked, this, [this] { m_logic->ClearMusic(); });
    // clicked, unlike toggled, is not emitted by Sync's setChecked calls; the first radio sends
    // stop type 0 and the second sends 1.
    connect(byContent, &QRadioButton::clicked, this, [this] { m_logic->SetStopType(0); });
    connect(fixed, &QRadioButton::clicked, this, [this] { m_logic->SetStopType(1); });
    OnTextEdited(1037, [this](const QString& t) { m_logic->SetPlayTimeText(t); });
    ApplyTexts();
}

CProgramPageDlg::~CProgramPageDlg() = default;

void CProgramPageDlg::ApplyTexts()
{
    // Each pair is a control id and a text key; the two unit labels 1318 and 1319 share key 1009.
    const int labels[][2] = {{1312, 1001}, {1313, 1002}, {1314, 1003}, {1315, 1004}, {1316, 1005},
                             {1317, 1006}, {1035, 1007}, {1036, 1008}, {1318, 1009}, {1319, 1009}};
    for (const auto& l : labels)
        SetText(l[0], kSection, l[1]);
    // The music buttons get the same text as tooltip and caption, and the key order differs from
    // the id order (1034 takes 1014).
    const int tips[][2] = {{1030, 1012}, {1031, 1013}, {1034, 1014}, {1032, 1015}, {1033, 1016}};
    for (const auto& t : tips) {
        auto* b = GetDlgItem<QPushButton>(this, t[0]);
        b->setToolTip(Text(kSection, t[1]));
        b->setText(Text(kSection, t[1]));
    }
    Sync();
}

void CProgramPageDlg::Sync()
{
    m_syncing = true;
    const vx::ProgramPageControls& c = m_logic->Controls();
    SetEditText(GetDlgItem<QLineEdit>(this, 1027), c.name);
    GetDlgItem<CColorPicker>(this, 1000)->SetColor(c.backColor);
    auto* picture = GetDlgItem<QComboBox>(this, 1028);
    {
        const QSignalBlocker block(picture);
        picture->clear();
        // The first two entries are fixed texts; a third, the picture's own name, is added only
        // when the logic has one.
        picture->addItem(Text(kSection, 1010));
        picture->addItem(Text(kSection, 1011));
        if (!c.picture.isEmpty())
            picture->addItem(c.picture);
        // pictureIndex is clamped to the last entry, so index 2 with no picture name selects 1; a
        // negative index is passed through unchanged.
        picture->setCurrentIndex(std::min(c.pictureIndex, picture->count() - 1));
    }
    auto* music = GetDlgItem<QListWidget>(this, 1029);
    {
        const QSignalBlocker block(music);
        music->clear();
        music->addItems(c.musics);
        music->setCurrentRow(c.musicSelected);
    }
    for (int id : {1035, 1036}) {
        auto* r = GetDlgItem<QRadioButton>(this, id);
        const QSignalBlocker block(r);
        // Checks 1035 when stopType is 0 and 1036 otherwise; for example stopType 1 checks only
        // 1036.
        r->setChecked((id == 1035) == (c.stopType == 0));
    }
    // The play-time edit follows the logic's flag, not the radio that is checked here.
    GetDlgItem(this, 1037)->setEnabled(c.playTimeEnabled);
    SetEditText(GetDlgItem<QLineEdit>(this, 1037), c.playTime);
    SetEditText(GetDlgItem<QLineEdit>(this, 1038), c.realTime);
    // Cleared only at the end, after every control has been written.
    m_syncing = false;
}
