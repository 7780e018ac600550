/*
 * Builds the calculator window in code, names each control after its field so the colour pass can
 * find it by name, lays the controls out in their frames and wires every change to Timer1. Each
 * calculation gathers the controls into FormInputs, hands them to the window's SelectionCalculator
 * and writes the FormOutputs back. Writing back can itself change boxes and choices, which only
 * restarts the timer. Form_Load runs after the signals are connected.
 */
#include "selguide/ui/Form1.h"

#include "selguide/ComboEntries.h"
#include "selguide/CardModels.h"
#include "selguide/NumberText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kFace = QStringLiteral("宋体");

// The object name is what Show's findChild looks up for colouring, so a control left unnamed keeps
// its last colour.
template <typename W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit* Box(const char* name, const char* text)
{
    return Named(new QLineEdit(QString::fromLatin1(text)), name);
}

QComboBox* Choice(const char* name, const QStringList& entries)
{
    QComboBox* combo = Named(new QComboBox, name);
    combo->addItems(entries);
    return combo;
}

// A result: centred text on grey inside a sunken frame.
QLabel* Result(const char* name)
{
    QLabel* label = Named(new QLabel, name);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without auto-fill the grey Window colour set below would not be painted behind the text.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    label->setPalette(palette);
    label->setMinimumWidth(80);
    return label;
}

QLabel* Caption(const QString& text)
{
    return new QLabel(text);
}

void SetTextColour(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    // A line edit draws its typed text in the Text role and a label in WindowText, so the role
    // follows the widget type.
    palette.setColor(qobject_cast<QLineEdit*>(w) ? QPalette::Text : QPalette::WindowText, colour);
    w->setPalette(palette);
}

// Labels break lines at LF; the calculation separates them with CR LF.
QString Lines(const QString& text)
{
    QString lines = text;
    return lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// One line of a frame: caption, control and what stands after it.
void Row(QGridLayout* grid, QLabel* caption, QWidget* control, QWidget* after = nullptr)
{
    // Each call appends one row below those already in the grid, so rows appear in the order of
    // the calls.
    const int row = grid->rowCount();
    grid->addWidget(caption, row, 0, Qt::AlignRight);
    grid->addWidget(control, row, 1);
    if (after)
        grid->addWidget(after, row, 2);
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("QN-K2/V2Evod选型指南V3.1"));
    // The listed hints replace the defaults, leaving out the maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    Combo4 = Named(new QComboBox, "Combo4");
    for (const CardModel& model : CardModels())
        Combo4->addItem(model.name);
    // The model may also be typed; the calculation takes the text as it stands.
    Combo4->setEditable(true);
    // NoInsert keeps a typed name out of the list; the calculator looks the text up and leaves the
    // feature label as it was when no model matches.
    Combo4->setInsertPolicy(QComboBox::NoInsert);
    Combo2 = Choice("Combo2", ScanEntries());
    Combo3 = Choice("Combo3", FrameRateEntries());
    Combo6 = Choice("Combo6", ClockEntries());
    Combo5 = Choice("Combo5", GreyLevelEntries());
    Combo7 = Choice("Combo7", RefreshMultipleEntries());
    Combo8 = Choice("Combo8", GreyModeEntries());

    Text1 = Box("Text1", "128");
    Text2 = Box("Text2", "128");
    Text5 = Box("Text5", "32");
    Text6 = Box("Text6", "8");
    Text7 = Box("Text7", "1");
    Text8 = Box("Text8", "128");
    Text9 = Box("Text9", "128");
    Text10 = Box("Text10", "32");
    Text11 = Box("Text11", "32");

    Label2 = Result("Label2");
    Label5 = Result("Label5");
    Label12 = Named(new QLabel, "Label12");
    Label13 = Result("Label13");
    Label14 = Named(new QLabel, "Label14");
    Label15 = Result("Label15");
    Label23 = Result("Label23");
    Label28 = Result("Label28");
    Label31 = Result("Label31");
    Label33 = Result("Label33");
    Label38 = Result("Label38");
    Label39 = Result("Label39");
    Label44 = Result("Label44");
    Label46 = Result("Label46");
    Label48 = Result("Label48");
    Label49 = Result("Label49");
    Label50 = Result("Label50");
    // Label48 is not among the coloured controls, so Show never resets this red.
    SetTextColour(Label48, Qt::red);
    Label48->setMinimumHeight(60);

    // Each frame call points grid at the new frame's layout, so every Row after it lands in that
    // frame until the next call.
    auto frame = [](const QString& title, QGridLayout*& grid) {
        auto* box = new QGroupBox(title);
        grid = new QGridLayout(box);
        return box;
    };
    QGridLayout* grid = nullptr;

    QGroupBox* basic = frame(QStringLiteral("基本信息"), grid);
    Row(grid, Caption(QStringLiteral("控制卡型号：")), Combo4);
    Label2->setWordWrap(true); // the card's features, several lines
    grid->addWidget(Label2, grid->rowCount(), 0, 1, 3);

    QGroupBox* screen = frame(QStringLiteral("屏幕"), grid);
    Row(grid, Caption(QStringLiteral("宽度：")), Text1);
    Row(grid, Caption(QStringLiteral("高度：")), Text2);

    QGroupBox* module = frame(QStringLiteral("模组"), grid);
    Row(grid, Caption(QStringLiteral("宽度：")), Text5);
    Row(grid, Caption(QStringLiteral("高度：")), Text6);
    Row(grid, Caption(QStringLiteral("模组数据组数：")), Text7);
    Row(grid, Caption(QStringLiteral("扫描方式：")), Combo2);
    Row(grid, Label12, Label13);
    Row(grid, Label14, Label15);
    Row(grid, Caption(QStringLiteral("每组数据所带高度：")), Label23);

    QGroupBox* card = frame(QStringLiteral("控制卡信息"), grid);
    Row(grid, Caption(QStringLiteral("播放帧率：")), Combo3);
    Row(grid, Caption(QStringLiteral("单卡带载宽度：")), Text8, Label49);
    Row(grid, Caption(QStringLiteral("单卡带载高度：")), Text9, Label50);
    Row(grid, Caption(QStringLiteral("最大可录制时间：")), Label28);
    Row(grid, Caption(QStringLiteral("横向需控制卡个数：")), Label31);
    Row(grid, Caption(QStringLiteral("纵向需控制卡个数：")), Label33);
    Row(grid, Caption(QStringLiteral("共需控制卡个数：")), Label5);
    QLabel* clockCaption = Caption(QStringLiteral("时钟频率："));
    clockCaption->setToolTip(QStringLiteral("改变“时钟频率”，可改变“视觉刷新率”"));
    Row(grid, clockCaption, Combo6);
    Row(grid, Caption(QStringLiteral("灰度等级：")), Combo5);
    Row(grid, Caption(QStringLiteral("刷新倍频：")), Combo7);
    Row(grid, Caption(QStringLiteral("灰度模式：")), Combo8);
    Row(grid, Caption(QStringLiteral("HS有效时间：")), Text10, Label38);
    Row(grid, Caption(QStringLiteral("OE消隐时间：")), Text11, Label39);
    Row(grid, Caption(QStringLiteral("视觉刷新率：")), Label44, Caption(QStringLiteral("Hz")));
    Row(grid, Caption(QStringLiteral("亮度有效率：")), Label46, Caption(QStringLiteral("%")));

    QGroupBox* hints = frame(QStringLiteral("提示"), grid);
    grid->addWidget(Label48, 0, 0);

    auto* left = new QVBoxLayout;
    left->addWidget(basic);
    left->addWidget(screen);
    left->addWidget(module);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(card);
    right->addWidget(hints);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(right);

    // The window's own font is bold; every control has the plain one.
    setFont(QFont(kFace, 9, QFont::Bold));
    // Set after the top layout has taken in every frame, so findChildren reaches all controls,
    // group boxes and captions; a widget created after this loop would inherit the bold window
    // font.
    const QFont controlFont(kFace, 9, QFont::Normal);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(controlFont);

    Timer1 = Named(new QTimer(this), "Timer1");
    // Timer1 is not single-shot: it recalculates every second even without a change, and a restart
    // only puts the next calculation a full second away.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::parameter_calculate1);
    for (QLineEdit* box : {Text1, Text2, Text5, Text6, Text7, Text8, Text9, Text10, Text11})
        connect(box, &QLineEdit::textChanged, this, [this, box] { OnTextChange(box); });
    // Combo4 is included, so choosing a model from the list restarts the timer; a typed model is
    // read as text by the next tick of the running timer.
    for (QComboBox* combo : {Combo2, Combo3, Combo4, Combo5, Combo6, Combo7, Combo8})
        connect(combo, &QComboBox::currentIndexChanged, this, &Form1::parameter_calculate);
    Timer1->start();

    // Runs after the connections, so the start selections it makes restart the timer as well as
    // calculating at once.
    Form_Load();
}

void Form1::Form_Load()
{
    m_calc.changshu_initial();
    Combo4->setCurrentIndex(kModelStart);
    Combo2->setCurrentIndex(kScanStart);
    Combo3->setCurrentIndex(kFrameRateStart);
    Combo6->setCurrentIndex(kClockStart);
    Combo5->setCurrentIndex(kGreyLevelStart);
    Combo8->setCurrentIndex(kGreyModeStart);
    Combo7->setCurrentIndex(kMultipleStart);
    // Calculates at once so results appear before the first tick.
    parameter_calculate1();
}

void Form1::parameter_calculate()
{
    // Stopping first and starting again puts the next tick a full interval after this call.
    Timer1->stop();
    Timer1->start();
}

void Form1::parameter_calculate1()
{
    // Runs from the timer and from Form_Load; Show may change boxes and choices, which only
    // restarts the timer, so no calculation runs inside another.
    Show(m_calc.parameter_calculate1(Inputs()));
}

void Form1::OnTextChange(QLineEdit* box)
{
    // E.g. 123456 becomes 99999 and an empty box 1; setText raises textChanged again, running this
    // method on the corrected text, and the comparison ends the repeat once the text stays the
    // same.
    const QString checked = CheckedInputText(box->text());
    if (checked != box->text())
        box->setText(checked);
    parameter_calculate();
}

FormInputs Form1::Inputs() const
{
    // A choice without a selection reports index -1, which the calculator replaces by its start
    // entry.
    FormInputs in;
    in.Combo4 = Combo4->currentText();
    in.Combo2 = Combo2->currentIndex();
    in.Combo3 = Combo3->currentIndex();
    in.Combo5 = Combo5->currentIndex();
    in.Combo6 = Combo6->currentIndex();
    in.Combo7 = Combo7->currentIndex();
    in.Combo8 = Combo8->currentIndex();
    in.Text1 = Text1->text();
    in.Text2 = Text2->text();
    in.Text5 = Text5->text();
    in.Text6 = Text6->text();
    in.Text7 = Text7->text();
    in.Text8 = Text8->text();
    in.Text9 = Text9->text();
    in.Text10 = Text10->text();
    in.Text11 = Text11->text();
    return in;
}

void Form1::Show(const FormOutputs& out)
{
    const std::pair<QComboBox*, int> selections[] = {{Combo2, out.Combo2}, {Combo3, out.Combo3}, {Combo5, out.Combo5},
                                                     {Combo6, out.Combo6}, {Combo7, out.Combo7}, {Combo8, out.Combo8}};
    // An index differs only where a choice had no selection and got its start entry; setting it
    // restarts the timer through currentIndexChanged.
    for (const auto& [combo, index] : selections)
        if (combo->currentIndex() != index)
            combo->setCurrentIndex(index);
    // The load boxes are rewritten only when the calculation cut them; the new text goes through
    // OnTextChange like typing.
    if (out.Text8)
        Text8->setText(*out.Text8);
    if (out.Text9)
        Text9->setText(*out.Text9);
    // An unknown model leaves the feature label as it was.
    if (out.Label2)
        Label2->setText(Lines(*out.Label2));
    const std::pair<QLabel*, const QString*> texts[] = {
        {Label12, &out.Label12}, {Label13, &out.Label13}, {Label14, &out.Label14}, {Label15, &out.Label15},
        {Label23, &out.Label23}, {Label49, &out.Label49}, {Label50, &out.Label50}, {Label28, &out.Label28},
        {Label31, &out.Label31}, {Label33, &out.Label33}, {Label5, &out.Label5},   {Label38, &out.Label38},
        {Label39, &out.Label39}, {Label44, &out.Label44}, {Label46, &out.Label46}, {Label48, &out.Label48}};
    for (const auto& [label, text] : texts)
        label->setText(Lines(*text));
    // Every coloured control is set either way, so a box corrected since the last calculation
    // turns black again.
    for (const QString& name : SelectionCalculator::ColouredControls())
        if (QWidget* w = findChild<QWidget*>(name))
            SetTextColour(w, out.red.contains(name) ? Qt::red : Qt::black);
}

void Form1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centres only on the first show, so restoring the window later keeps the place it was moved
    // to.
    if (m_centred)
        return;
    m_centred = true;
    // Centring uses the frame geometry, title bar included, on the available area of the window's
    // screen, and is skipped when there is no screen.
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}
