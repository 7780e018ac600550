/*
 * Builds the clock panel in code. A shared top block holds the style, time lag, text, colour and
 * font controls, above three pages that share one grid cell; Sync shows only the page the logic
 * selects. Tables pairing control ids with ClockRecord members drive both the wiring, where a user
 * edit calls SetField or SetColour with that member, and Sync, which reads the same members back
 * from the record. Controls are found again by id through DlgItemName, searched within one page or
 * among direct children only, because several ids are used both on a page and in the top block.
 * The m_syncing flag and signal blockers keep Sync's own updates from being sent back to the
 * logic.
 */
#include "program/ui/CClockAreaDialog.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/CColorPicker.h"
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
#include <QTimeEdit>

using vx::ClockRecord;

namespace {

const QString kSection = QStringLiteral("DIALOG_CLOCKAREA");

// Creates a W parented to page, gives it dialog id id and places it at row and column of g.
template <class W>
W* Make(QWidget* page, int id, QGridLayout* g, int row, int column)
{
    W* w = SetDlgCtrlId(new W(page), id);
    g->addWidget(w, row, column);
    return w;
}

struct CheckField {
    int id;
    int32_t ClockRecord::*field;
};
// Id and ClockRecord member for each check. The same table sets the record on click and reads it
// back in Sync, so an entry added here is wired both ways.
const CheckField kAnalogChecks[] = {
    {1355, &ClockRecord::IsShowDate}, {1356, &ClockRecord::IsShowCalendar}, {1357, &ClockRecord::IsShowWeek2}};
// Ten checks, laid out five per row by BuildDigitalPage in this order.
const CheckField kDigitalChecks[] = {{1365, &ClockRecord::IsShowYear},
                                     {1372, &ClockRecord::IsShowMonth},
                                     {1373, &ClockRecord::IsShowDay},
                                     {1358, &ClockRecord::IsShowCalendarYear},
                                     {1359, &ClockRecord::IsShowCalendarMonthAndDay},
                                     {1360, &ClockRecord::IsShowWeek},
                                     {1361, &ClockRecord::IsShowHour},
                                     {1362, &ClockRecord::IsShowMinite},
                                     {1363, &ClockRecord::IsShowSecond},
                                     {1366, &ClockRecord::IsHalfDay}};
struct ComboField {
    int id;
    int32_t ClockRecord::*field;
};
// The combo index is stored directly as the member's value, and read back as the index.
const ComboField kAnalogCombos[] = {
    {1380, &ClockRecord::ClockType}, {1381, &ClockRecord::HourMarkType}, {1052, &ClockRecord::MiniteMarkType}};
struct ColourField {
    int id;
    vx::Colour ClockRecord::*field;
};
// Order matters: BuildAnalogPage places entries 0 and 1 beside combos 1 and 2, entries 2 to 4 on
// the hands row, and entry 5 after the first date check.
const ColourField kAnalogColours[] = {
    {1079, &ClockRecord::HourMarkColor},      {1080, &ClockRecord::MiniteMarkColor},
    {1081, &ClockRecord::HourPointerColor},   {1082, &ClockRecord::MinitePointerColor},
    {1083, &ClockRecord::SecondPointerColor}, {1084, &ClockRecord::DateFont_FontColor}};
struct RadioField {
    int first, second;
    int32_t ClockRecord::*field;
};
// The first radio writes 0 to the member and the second writes 1. Sync checks the second radio for
// any nonzero value.
const RadioField kDigitalRadios[] = {{1364, 1367, &ClockRecord::YearType},
                                     {1368, 1369, &ClockRecord::HourType},
                                     {1370, 1371, &ClockRecord::IsMutleLineShow}};

} // namespace

CClockAreaDialog::CClockAreaDialog(vx::PanelServices& services, QWidget* parent)
    : CPanelView(parent), m_logic(std::make_unique<vx::ClockAreaPanel>(services))
{
    Bind([this](UINT m, WPARAM w, LPARAM l) { return m_logic->HandleMessage(m, w, l); });
    m_logic->SetWindow(Handle());
    m_logic->SetChangedHandler([this] { Sync(); });

    auto* g = new QGridLayout(this);
    g->addWidget(Label(1386), 0, 0);
    auto* style = Combo(1389);
    g->addWidget(style, 0, 1);
    g->addWidget(Label(1387), 1, 0);
    auto* lag = Combo(1051);
    g->addWidget(lag, 1, 1);
    auto* time = SetDlgCtrlId(new QTimeEdit(this), 1392);
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    g->addWidget(time, 1, 2);
    g->addWidget(Label(1388), 2, 0);
    QLineEdit* text = Edit(1004);
    g->addWidget(text, 2, 1);
    auto* colour = Picker(1079);
    g->addWidget(colour, 2, 2);
    QPushButton* font = Button(1078);
    g->addWidget(font, 2, 3);
    // All three pages share row 3 and span four columns; which one is visible is decided in Sync.
    for (int i = 0; i < 3; ++i) {
        m_pages[i] = new QWidget(this);
        m_pages[i]->setObjectName(QStringLiteral("CClockAreaDialog_%1").arg(i + 1));
        g->addWidget(m_pages[i], 3, 0, 1, 4);
    }
    // Row 4 takes the spare height, which keeps the pages at the top.
    g->setRowStretch(4, 1);
    BuildAnalogPage();
    BuildDigitalPage();
    BuildFlashPage();

    connect(style, &QComboBox::activated, this, [this](int i) { m_logic->SetShowType(i); });
    connect(lag, &QComboBox::activated, this, [this](int i) { m_logic->SetTimeLagType(i); });
    // timeChanged also fires when Sync calls setTime, so m_syncing stops the shown value from
    // being written back. An invalid time is passed on as nullopt.
    connect(time, &QTimeEdit::timeChanged, this, [this](const QTime& t) {
        if (!m_syncing)
            m_logic->SetTimeLag(t.isValid() ? std::optional<QTime>(t) : std::nullopt);
    });
    connect(text, &QLineEdit::textEdited, this, [this](const QString& t) { m_logic->SetShowStr(t); });
    connect(colour, &CColorPicker::colorPicked, this,
            [this, colour] { m_logic->SetColour(&ClockRecord::ShowStrFont_FontColor, colour->GetColor()); });
    connect(font, &QPushButton::clicked, this, [this] { m_logic->ChooseFont(vx::ClockFont::ShowStr); });
    ApplyTexts();
}

CClockAreaDialog::~CClockAreaDialog() = default;

void CClockAreaDialog::BuildAnalogPage()
{
    // Each control under its label: the dial and the marks with their colours and sizes, then
    // the three hands with their colours, then the date line with its colour and font.
    QWidget* p = m_pages[0];
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 4, 0, 0);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(3);
    // Places a widget left-aligned in its cell, so narrow controls sit under the left edge of
    // their labels.
    const auto under = [g](QWidget* w, int row, int column) { g->addWidget(w, row, column, Qt::AlignLeft); };
    const int labels[] = {1374, 1375, 1376, 1377, 1378, 1379, 1382, 1383};
    // Row and column for each label: five on row 0 over the marks, and three on row 2 over the
    // hands.
    const int labelPlace[8][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {2, 0}, {2, 1}, {2, 2}};
    for (int i = 0; i < 8; ++i)
        under(SetDlgCtrlId(new QLabel(p), labels[i]), labelPlace[i][0], labelPlace[i][1]);
    QWidget* combos[3];
    for (int i = 0; i < 3; ++i) {
        auto* c = SetDlgCtrlId(new QComboBox(p), kAnalogCombos[i].id);
        combos[i] = c;
        auto field = kAnalogCombos[i].field;
        // The selected index is passed as the member's new value.
        connect(c, &QComboBox::activated, this, [this, field](int v) { m_logic->SetField(field, v); });
    }
    CColorPicker* colours[6];
    for (int i = 0; i < 6; ++i) {
        auto* c = SetDlgCtrlId(new CColorPicker(p), kAnalogColours[i].id);
        colours[i] = c;
        auto field = kAnalogColours[i].field;
        connect(c, &CColorPicker::colorPicked, this, [this, c, field] { m_logic->SetColour(field, c->GetColor()); });
    }
    // The marks' colours beside their styles.
    under(combos[0], 1, 0);
    // combos[1] pairs with colours[0] and combos[2] with colours[1], both on row 1.
    for (int i = 1; i < 3; ++i) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(combos[i]);
        pair->addWidget(colours[i - 1]);
        g->addLayout(pair, 1, i, Qt::AlignLeft);
    }
    auto* hour = SetDlgCtrlId(new QLineEdit(p), 1385);
    auto* minute = SetDlgCtrlId(new QLineEdit(p), 1005);
    // Both width edits are fixed to fit four digits.
    for (QLineEdit* e : {hour, minute})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    under(hour, 1, 3);
    under(minute, 1, 4);
    // The raw text goes to SetMarkWidthText together with the member to set. Sync shows the width
    // texts kept in the controls, not the record's numbers.
    connect(hour, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_logic->SetMarkWidthText(&ClockRecord::HourMarkWidth, t); });
    connect(minute, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_logic->SetMarkWidthText(&ClockRecord::MiniteMarkWidth, t); });
    for (int i = 0; i < 3; ++i)
        under(colours[2 + i], 3, i);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(10);
    for (int i = 0; i < 3; ++i) {
        auto* c = SetDlgCtrlId(new QCheckBox(p), kAnalogChecks[i].id);
        dateRow->addWidget(c);
        // The date colour picker goes right after the first date check.
        if (i == 0)
            dateRow->addWidget(colours[5]);
        auto field = kAnalogChecks[i].field;
        connect(c, &QCheckBox::clicked, this, [this, field](bool on) { m_logic->SetField(field, on); });
    }
    auto* font = SetDlgCtrlId(new QPushButton(p), 1384);
    dateRow->addWidget(font);
    dateRow->addStretch();
    // The date row spans columns 0 to 4 on row 4, and column 5 and row 5 absorb the spare space.
    g->addLayout(dateRow, 4, 0, 1, 5);
    g->setColumnStretch(5, 1);
    g->setRowStretch(5, 1);
    connect(font, &QPushButton::clicked, this, [this] { m_logic->ChooseFont(vx::ClockFont::Date); });
}

void CClockAreaDialog::BuildDigitalPage()
{
    QWidget* p = m_pages[1];
    auto* g = new QGridLayout(p);
    int n = 0;
    for (const CheckField& f : kDigitalChecks) {
        // n / 5 and n % 5 give five checks per row; for example, the seventh check (n = 6) goes to
        // row 1, column 1.
        auto* c = Make<QCheckBox>(p, f.id, g, n / 5, n % 5);
        ++n;
        auto field = f.field;
        connect(c, &QCheckBox::clicked, this, [this, field](bool on) { m_logic->SetField(field, on); });
    }
    // This check's text is fixed here; the digital text table in ApplyTexts has no entry for 1366.
    GetDlgItem<QCheckBox>(p, 1366)->setText(QStringLiteral("AM/PM"));
    int row = 2;
    for (const RadioField& r : kDigitalRadios) {
        // Each radio pair gets its own container, because auto-exclusive radio buttons exclude
        // only their siblings; the three pairs therefore choose independently.
        auto* group = new QWidget(p);
        auto* gl = new QGridLayout(group);
        gl->setContentsMargins(0, 0, 0, 0);
        auto* a = Make<QRadioButton>(group, r.first, gl, 0, 0);
        auto* b = Make<QRadioButton>(group, r.second, gl, 0, 1);
        // The pairs take rows 2, 3 and 4, under the two check rows.
        g->addWidget(group, row++, 0, 1, 3);
        auto field = r.field;
        connect(a, &QRadioButton::clicked, this, [this, field] { m_logic->SetField(field, 0); });
        connect(b, &QRadioButton::clicked, this, [this, field] { m_logic->SetField(field, 1); });
    }
    Make<QLabel>(p, 1396, g, 5, 0);
    auto* format = Make<QComboBox>(p, 1050, g, 5, 1);
    connect(format, &QComboBox::activated, this, [this](int i) { m_logic->SetField(&ClockRecord::ShowFormat, i); });
    auto* colour = Make<CColorPicker>(p, 1078, g, 5, 2);
    connect(colour, &CColorPicker::colorPicked, this,
            [this, colour] { m_logic->SetColour(&ClockRecord::DateTimeFont_FontColor, colour->GetColor()); });
    auto* font = Make<QPushButton>(p, 1079, g, 5, 3);
    connect(font, &QPushButton::clicked, this, [this] { m_logic->ChooseFont(vx::ClockFont::DateTime); });
}

void CClockAreaDialog::BuildFlashPage()
{
    QWidget* p = m_pages[2];
    auto* g = new QGridLayout(p);
    Make<QLabel>(p, 1394, g, 0, 0);
    auto* skins = Make<QComboBox>(p, 1395, g, 0, 1);
    // Item i - 1 shows the number i, and that index goes to SetSwfClockIndex.
    for (int i = 1; i <= 18; ++i)
        skins->addItem(QString::number(i));
    connect(skins, &QComboBox::activated, this, [this](int i) { m_logic->SetSwfClockIndex(i); });
}

void CClockAreaDialog::ApplyTexts()
{
    const int labels[][2] = {{1386, 1001}, {1387, 1002}, {1388, 1003}, {1078, 1004}};
    for (const auto& l : labels)
        SetText(l[0], kSection, l[1]);
    // The style list comes from keys 1005 to 1007, and its index is ShowType.
    FillCombo(1389, kSection, 1005, 1007);
    FillCombo(1051, kSection, 1008, 1009);
    const int analog[][2] = {{1374, 1101}, {1375, 1102}, {1376, 1103}, {1377, 1104}, {1378, 1104}, {1379, 1105},
                             {1382, 1106}, {1383, 1107}, {1355, 1108}, {1356, 1109}, {1357, 1110}, {1384, 1004}};
    for (const auto& l : analog)
        SetText(l[0], kSection, l[1]);
    FillCombo(1380, kSection, 1111, 1112);
    FillCombo(1381, kSection, 1111, 1113);
    FillCombo(1052, kSection, 1111, 1113);
    // These ids are looked up within page 1 only, because some of them, such as 1079, also name
    // controls outside it. A found widget is set as a label or a button; any other kind is
    // skipped.
    const int digital[][2] = {{1365, 1201}, {1372, 1202}, {1373, 1203}, {1358, 1204}, {1359, 1205}, {1360, 1110},
                              {1361, 1206}, {1362, 1207}, {1363, 1208}, {1396, 1209}, {1364, 1210}, {1367, 1211},
                              {1368, 1212}, {1369, 1213}, {1370, 1214}, {1371, 1215}, {1079, 1004}};
    for (const auto& l : digital)
        if (QWidget* w = m_pages[1]->findChild<QWidget*>(DlgItemName(l[0]))) {
            if (auto* label = qobject_cast<QLabel*>(w))
                label->setText(Text(kSection, l[1]));
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setText(Text(kSection, l[1]));
        }
    auto* format = m_pages[1]->findChild<QComboBox*>(DlgItemName(1050));
    const int index = format->currentIndex();
    // Signals are blocked while the list is cleared, refilled and given back its old index, so the
    // rebuild sends no index-change signals.
    const QSignalBlocker block(format);
    format->clear();
    // The first format differs for one language number; the other two are the same in every
    // language.
    format->addItem(g_langText.languageNumber == 3 ? QStringLiteral("yyyy年MM月dd日 HH時mm分ss秒")
                                                   : QStringLiteral("yyyy年MM月dd日 HH时mm分ss秒"));
    format->addItem(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    format->addItem(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    format->setCurrentIndex(index);
    SetText(1394, kSection, 1301);
    // Sync runs after the lists are rebuilt, so the combos show the record's values again.
    Sync();
}

void CClockAreaDialog::showEvent(QShowEvent* event)
{
    // The logic is told about the change before the base handler runs.
    m_logic->SetVisible(true);
    CPanelView::showEvent(event);
}

void CClockAreaDialog::hideEvent(QHideEvent* event)
{
    m_logic->SetVisible(false);
    CPanelView::hideEvent(event);
}

void CClockAreaDialog::Sync()
{
    const ClockRecord* r = m_logic->Record();
    const vx::ClockControls& c = m_logic->Controls();
    // Page visibility and the enabled state of the shared controls are applied even when there is
    // no record.
    for (int i = 0; i < 3; ++i)
        m_pages[i]->setVisible(i == c.page);
    // Direct children only, because 1079 and 1078 also exist on the pages and 1005 on the analog
    // page.
    for (int id : {1051, 1392, 1004, 1079, 1078})
        if (QWidget* w = findChild<QWidget*>(DlgItemName(id), Qt::FindDirectChildrenOnly))
            w->setEnabled(c.commonEnabled);
    // With no record, the remaining controls keep their last values.
    if (!r)
        return;
    // Set for the whole update; the time edit's handler checks it.
    m_syncing = true;
    SetComboIndex(qobject_cast<QComboBox*>(Item(1389)), r->ShowType);
    SetComboIndex(findChild<QComboBox*>(DlgItemName(1051), Qt::FindDirectChildrenOnly), r->TimeLagType);
    // The time edit shows the logic's timeLag rather than a record field.
    findChild<QTimeEdit*>(DlgItemName(1392))->setTime(c.timeLag);
    SetEditText(findChild<QLineEdit*>(DlgItemName(1004), Qt::FindDirectChildrenOnly), r->ShowStr.q());
    findChild<CColorPicker*>(DlgItemName(1079), Qt::FindDirectChildrenOnly)->SetColor(r->ShowStrFont_FontColor);
    for (const ComboField& f : kAnalogCombos)
        SetComboIndex(m_pages[0]->findChild<QComboBox*>(DlgItemName(f.id)), r->*f.field);
    for (const ColourField& f : kAnalogColours)
        m_pages[0]->findChild<CColorPicker*>(DlgItemName(f.id))->SetColor(r->*f.field);
    SetEditText(m_pages[0]->findChild<QLineEdit*>(DlgItemName(1385)), c.hourMarkWidth);
    SetEditText(m_pages[0]->findChild<QLineEdit*>(DlgItemName(1005)), c.minuteMarkWidth);
    for (const CheckField& f : kAnalogChecks)
        SetChecked(m_pages[0]->findChild<QCheckBox*>(DlgItemName(f.id)), r->*f.field);
    for (const CheckField& f : kDigitalChecks)
        SetChecked(m_pages[1]->findChild<QCheckBox*>(DlgItemName(f.id)), r->*f.field);
    for (const RadioField& f : kDigitalRadios)
        for (int id : {f.first, f.second}) {
            auto* b = m_pages[1]->findChild<QRadioButton*>(DlgItemName(id));
            const QSignalBlocker block(b);
            // A member value of 0 checks the first radio and a nonzero value checks the second,
            // with each button's signals blocked while it is set.
            b->setChecked((id == f.second) == (r->*f.field != 0));
        }
    SetComboIndex(m_pages[1]->findChild<QComboBox*>(DlgItemName(1050)), r->ShowFormat);
    m_pages[1]->findChild<CColorPicker*>(DlgItemName(1078))->SetColor(r->DateTimeFont_FontColor);
    SetComboIndex(m_pages[2]->findChild<QComboBox*>(DlgItemName(1395)), r->SwfClockIndex);
    m_syncing = false;
}
