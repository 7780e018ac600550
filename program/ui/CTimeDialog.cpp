/*
 * Shows a time or countdown record in a panel whose controls feed edits to a vx::TimePanel, and
 * pulls the record back into the controls. The constructor routes window messages to the logic and
 * gives it the window handle. It registers Sync as the logic's change handler, then creates each
 * control by its dialog ID and connects it to a setter on the logic. Sync reads Record() and
 * Controls() and sets every control while m_syncing is set or signals are blocked, so shown values
 * do not feed back. Show and hide events tell the logic whether the panel is visible.
 */
#include "program/ui/CTimeDialog.h"

#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/FontList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimeEdit>

using vx::TimeRecord;

namespace {

// One toggle control: its dialog ID, the record field it writes as a pointer to member, and its
// label.
struct Flag {
    int id;
    int32_t TimeRecord::*field;
    const char* text;
};
// IDs below 1119 become check boxes in row 2; 1119 to 1121 become small checkable buttons in the
// face row. The constructor splits them on that value, and Sync sets each one from its field.
const Flag kFlags[] = {{1098, &TimeRecord::IsShowDay, "天"},
                       {1100, &TimeRecord::IsShowHour, "时"},
                       {1101, &TimeRecord::IsShowMinute, "分"},
                       {1102, &TimeRecord::IsShowSecond, "秒"},
                       {1119, &TimeRecord::ShowStrFont_FontBold, "B"},
                       {1120, &TimeRecord::ShowStrFont_FontItalic, "I"},
                       {1121, &TimeRecord::ShowStrFont_FontUnderLine, "U"}};
// The position in this array is the index that the format combo writes into ShowType and that Sync
// selects back from it.
const char* kFormats[5] = {"xx天xx时xx分xx秒", "xx天xx時xx分xx秒", "xxDayxxHourxxMinxxSec", "XXdXXhXXmXXs",
                           "xx:xx:xx:xx"};

} // namespace

CTimeDialog::CTimeDialog(vx::PanelServices& services, QWidget* parent)
    : CPanelView(parent), m_logic(std::make_unique<vx::TimePanel>(services))
{
    // Messages sent to this view's window are answered by the logic's HandleMessage.
    Bind([this](UINT m, WPARAM w, LPARAM l) { return m_logic->HandleMessage(m, w, l); });
    m_logic->SetWindow(Handle());
    // Any change the logic reports makes the controls follow the record again.
    m_logic->SetChangedHandler([this] { Sync(); });

    auto* g = new QGridLayout(this);
    auto* type = Combo(1052);
    type->addItems({QStringLiteral("倒计时"), QStringLiteral("正计时")});
    g->addWidget(type, 0, 0);
    auto* format = Combo(1051);
    for (const char* f : kFormats)
        format->addItem(QString::fromUtf8(f));
    g->addWidget(format, 0, 1);
    auto* timeColour = Picker(1221);
    g->addWidget(timeColour, 0, 2);
    auto* date = SetDlgCtrlId(new QDateEdit(this), 1117);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    g->addWidget(date, 1, 0);
    auto* time = SetDlgCtrlId(new QTimeEdit(this), 1219);
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    g->addWidget(time, 1, 1);
    int column = 0;
    auto* faces = new QHBoxLayout;
    faces->setSpacing(4);
    for (const Flag& f : kFlags) {
        QAbstractButton* b = nullptr;
        if (f.id < 1119) {
            b = Check(f.id, QString::fromUtf8(f.text));
            g->addWidget(b, 2, column++);
        } else {
            b = SmallButton(f.id, QString::fromUtf8(f.text));
            // Checkable, so clicked carries an on/off state just like the check boxes do.
            b->setCheckable(true);
            faces->addWidget(b);
        }
        // The field is captured by value, so each button's lambda writes its own field.
        auto field = f.field;
        connect(b, &QAbstractButton::clicked, this, [this, field](bool on) { m_logic->SetField(field, on); });
    }
    faces->addStretch();
    g->addLayout(faces, 5, 2, 1, 2);
    auto* single = SetDlgCtrlId(new QRadioButton(QStringLiteral("单行"), this), 1055);
    auto* multi = SetDlgCtrlId(new QRadioButton(QStringLiteral("多行"), this), 1056);
    g->addWidget(single, 3, 0);
    g->addWidget(multi, 3, 1);
    QLineEdit* text = Edit(1257);
    g->addWidget(text, 4, 0, 1, 2);
    auto* textColour = Picker(1220);
    g->addWidget(textColour, 4, 2);
    auto* face = Combo(1258, true);
    AddFontFamilies(face);
    g->addWidget(face, 5, 0);
    auto* size = Combo(1259, true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 72})
        size->addItem(QString::number(s));
    g->addWidget(size, 5, 1);
    // The rows kept together at the top, the columns at the left.
    g->setRowStretch(6, 1);
    g->setColumnStretch(4, 1);

    // activated fires only on a user's choice, so SetComboIndex in Sync does not call these
    // setters.
    connect(type, &QComboBox::activated, this, [this](int i) { m_logic->SetField(&TimeRecord::TimeType, i); });
    connect(format, &QComboBox::activated, this, [this](int i) { m_logic->SetField(&TimeRecord::ShowType, i); });
    connect(timeColour, &CColorPicker::colorPicked, this,
            [this, timeColour] { m_logic->SetColour(&TimeRecord::TimeStrColor, timeColour->GetColor()); });
    connect(textColour, &CColorPicker::colorPicked, this,
            [this, textColour] { m_logic->SetColour(&TimeRecord::ShowStrFont_FontColor, textColour->GetColor()); });
    // dateChanged also fires on setDate from Sync, hence the m_syncing guard; an invalid date
    // reaches the logic as nullopt.
    connect(date, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_syncing)
            m_logic->SetDate(d.isValid() ? std::optional<QDate>(d) : std::nullopt);
    });
    connect(time, &QTimeEdit::timeChanged, this, [this](const QTime& t) {
        if (!m_syncing)
            m_logic->SetTime(t.isValid() ? std::optional<QTime>(t) : std::nullopt);
    });
    // The radio pair writes 0 for single-line and 1 for multi-line.
    connect(single, &QRadioButton::clicked, this, [this] { m_logic->SetField(&TimeRecord::IsMutleLineShow, 0); });
    connect(multi, &QRadioButton::clicked, this, [this] { m_logic->SetField(&TimeRecord::IsMutleLineShow, 1); });
    // textEdited fires only on typing, so SetEditText in Sync does not echo back.
    connect(text, &QLineEdit::textEdited, this, [this](const QString& t) { m_logic->SetShowStr(t); });
    connect(face, &QComboBox::activated, this, [this, face](int) { m_logic->SetFontName(face->currentText()); });
    connect(size, &QComboBox::activated, this, [this, size](int) { m_logic->SetFontSizeText(size->currentText()); });
    // Typed size text is forwarded on each edit, as well as a size chosen from the list.
    connect(size->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { m_logic->SetFontSizeText(t); });
}

CTimeDialog::~CTimeDialog() = default;

void CTimeDialog::showEvent(QShowEvent* event)
{
    m_logic->SetVisible(true);
    CPanelView::showEvent(event);
}

void CTimeDialog::hideEvent(QHideEvent* event)
{
    m_logic->SetVisible(false);
    CPanelView::hideEvent(event);
}

void CTimeDialog::Sync()
{
    const TimeRecord* r = m_logic->Record();
    // Without a record the controls keep whatever they showed before.
    if (!r)
        return;
    const vx::TimeControls& c = m_logic->Controls();
    m_syncing = true;
    SetComboIndex(GetDlgItem<QComboBox>(this, 1052), r->TimeType);
    SetComboIndex(GetDlgItem<QComboBox>(this, 1051), r->ShowType);
    GetDlgItem<CColorPicker>(this, 1221)->SetColor(r->TimeStrColor);
    // The date is set only when the logic marks it valid, otherwise the edit keeps its last date;
    // the time is always set.
    if (c.dateValid)
        GetDlgItem<QDateEdit>(this, 1117)->setDate(c.date);
    GetDlgItem<QTimeEdit>(this, 1219)->setTime(c.time);
    for (const Flag& f : kFlags) {
        auto* b = GetDlgItem<QAbstractButton>(this, f.id);
        const QSignalBlocker block(b);
        // A nonzero field checks the button; the blocker keeps this from emitting signals.
        b->setChecked(r->*f.field);
    }
    for (int id : {1055, 1056}) {
        auto* b = GetDlgItem<QRadioButton>(this, id);
        const QSignalBlocker block(b);
        // With IsMutleLineShow 1, button 1056 is checked and 1055 unchecked; with 0 it is the
        // reverse.
        b->setChecked((id == 1056) == (r->IsMutleLineShow != 0));
    }
    SetEditText(GetDlgItem<QLineEdit>(this, 1257), r->ShowStr.q());
    GetDlgItem<CColorPicker>(this, 1220)->SetColor(r->ShowStrFont_FontColor);
    auto* face = GetDlgItem<QComboBox>(this, 1258);
    {
        const QSignalBlocker block(face);
        SelectFontFace(face, r->ShowStrFont_FontName.q());
    }
    auto* size = GetDlgItem<QComboBox>(this, 1259);
    {
        const QSignalBlocker block(size);
        // The editable size text is rewritten only when it differs from the logic's text.
        if (size->currentText() != c.fontSize)
            size->setCurrentText(c.fontSize);
    }
    m_syncing = false;
}
