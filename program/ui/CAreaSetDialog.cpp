/*
 * Builds the area panel's widgets in code, connects each one to a setter of AreaSetPanel, and
 * copies the panel's control values back into the widgets whenever the panel reports a change.
 * User input flows from widget signals into m_logic. The logic's changed handler calls Sync, which
 * sets texts, indexes, colours, and the visible and enabled states. Widgets are found again by
 * their dialog ids, so each id given at creation must match the ids used in ApplyTexts and Sync.
 * ApplyTexts fills labels, tooltips and combo lists from the DIALOG_AREASET section and keeps a
 * combo's selection when it refills it.
 */
#include "program/ui/CAreaSetDialog.h"

#include "hardware/OutputWindowMessages.h"
#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/sys/RegularFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QToolButton>

namespace {

const QString kSection = QStringLiteral("DIALOG_AREASET");

// Layout buttons: id, tooltip key, alignment code; the five first are shown.
struct AlignButton {
    // tip is a text key in kSection used for the button's tooltip; code is the value passed to
    // AreaSetPanel::Align.
    int id, tip, code;
};
// Fourteen entries. The constructor loop and ApplyTexts both walk this order, and the first five
// line up with kAlignGlyph by index.
const AlignButton kAlign[] = {
    {1025, 1012, vx::ALIGN_TOP},         {1011, 1013, vx::ALIGN_BOTTOM},         {1012, 1014, vx::ALIGN_LEFT},
    {1013, 1015, vx::ALIGN_RIGHT},       {1015, 1016, vx::ALIGN_FULL_SCREEN},    {1017, 1009, vx::ALIGN_CENTRE_H},
    {1016, 1010, vx::ALIGN_CENTRE_V},    {1014, 1011, vx::ALIGN_CENTRE},         {1018, 1017, vx::ALIGN_FULL_WIDTH},
    {1019, 1018, vx::ALIGN_HALF_WIDTH},  {1020, 1019, vx::ALIGN_QUARTER_WIDTH},  {1021, 1020, vx::ALIGN_FULL_HEIGHT},
    {1022, 1021, vx::ALIGN_HALF_HEIGHT}, {1023, 1022, vx::ALIGN_QUARTER_HEIGHT},
};
const char* kAlignGlyph[5] = {"▲", "▼", "◀", "▶", "■"};

// A particle picture with its mask colour made transparent; empty when the file does not load.
QIcon ParticlePictureIcon(const QString& path)
{
    QByteArray file;
    QImage picture;
    // A file that fails to read leaves picture null, which gives the empty icon, the same as data
    // that does not decode.
    if (vx::ReadRegularFile(path, file, vx::kMaxWholeMediaFileBytes))
        picture = QImage::fromData(file);
    if (picture.isNull())
        return QIcon();
    // The mask constant keeps red in its lowest byte, green in the next and blue in the third, so
    // the bytes are reordered into a QRgb. For example, 0x00FF8000 would become red 0x00, green
    // 0x80 and blue 0xFF.
    const QRgb mask = qRgb(int(vx::kParticlePictureMask & 0xFF), int((vx::kParticlePictureMask >> 8) & 0xFF),
                           int((vx::kParticlePictureMask >> 16) & 0xFF));
    // Converting to ARGB32 gives one 32-bit QRgb per pixel on each scan line, plus an alpha
    // channel, which the loop needs to write transparent pixels.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Alpha is ignored when matching, and a matching pixel becomes 0, which is fully
        // transparent.
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (mask & 0xFFFFFF))
                line[x] = 0;
    }
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace

CAreaSetDialog::CAreaSetDialog(vx::PanelServices& services, QWidget* parent)
    : CPanelView(parent), m_logic(std::make_unique<vx::AreaSetPanel>(services))
{
    // Messages routed through Bind go to the logic's HandleMessage.
    Bind([this](UINT m, WPARAM w, LPARAM l) { return m_logic->HandleMessage(m, w, l); });
    m_logic->SetWindow(Handle());
    // Each change in the logic repaints the widgets through Sync. The combo, edit and check
    // signals used below fire only on user action, so Sync's own updates do not loop back into the
    // logic.
    m_logic->SetChangedHandler([this] { Sync(); });

    // Six rows where the controls' order reads left to right, top to bottom: the title, the
    // name, the four numbers, the border and background, the transparency and particles, and
    // the alignment buttons. Each row is its own box, so a long label widens only its row.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->setSpacing(3);
    // Creates a horizontal row and appends it to the column, so rows appear in the order this
    // lambda is called.
    auto row = [rows] {
        auto* r = new QHBoxLayout;
        r->setSpacing(6);
        rows->addLayout(r);
        return r;
    };
    rows->addWidget(Label(1038));
    QHBoxLayout* r = row();
    r->addWidget(Label(1039));
    QLineEdit* name = Edit(1004, 58);
    r->addWidget(name, 1);
    r = row();
    const int numbers[4][2] = {{1040, 1005}, {1041, 1006}, {1042, 1007}, {1043, 1008}};
    for (const auto& n : numbers) {
        // Only the X and Y labels get fixed text here. The other two start empty and get their
        // text in ApplyTexts from keys 1003 and 1004.
        r->addWidget(Label(n[0],
                           n[0] == 1040       ? QStringLiteral("X:")
                               : n[0] == 1041 ? QStringLiteral("Y:")
                                              : QString()));
        QLineEdit* e = Edit(n[1], 5, true);
        // The minimum width fits five digits plus 12 pixels, and stretch factor 1 lets the four
        // edits share any extra width equally.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
        r->addWidget(e, 1);
        r->addSpacing(4);
    }
    r = row();
    r->addWidget(Label(1046));
    r->addWidget(Combo(1044));
    r->addWidget(Picker(1000));
    r->addSpacing(10);
    r->addWidget(Label(1048));
    r->addWidget(Combo(1397));
    r->addWidget(Picker(1001));
    r->addWidget(Picker(1002));
    r->addStretch();
    r = row();
    r->addWidget(Check(1045));
    r->addWidget(Label(1284));
    QLineEdit* alpha = Edit(1217, 3, true);
    // Fixed to the width of four digits, so the transparency edit never stretches.
    alpha->setFixedWidth(alpha->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    r->addWidget(alpha);
    // The up-down control of the transparency: up raises the value, down lowers it.
    auto* upDown = SetDlgCtrlId(new QWidget(this), 1219);
    auto* arrows = new QHBoxLayout(upDown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // One button per step value; step is captured by value, so each button keeps its own.
    for (int step : {-1, 1}) {
        auto* b = new QToolButton(upDown);
        b->setArrowType(step < 0 ? Qt::UpArrow : Qt::DownArrow);
        arrows->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, step] { m_logic->StepAlpha(step); });
    }
    r->addWidget(upDown);
    r->addSpacing(10);
    r->addWidget(Label(1049));
    auto* particles = Combo(1050);
    // Index 0 is the text item, followed by 1 to 4. The combo index is what SetParticleValue
    // receives and what Sync restores.
    particles->addItems({QStringLiteral("无"), "1", "2", "3", "4"});
    particles->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    r->addWidget(particles);
    auto* pictures = Combo(1464);
    pictures->setIconSize(QSize(16, 16));
    // Each picture gets one icon-only item, so the item index is the picture index passed to
    // SetParticlePicIndex. A picture that fails to load leaves its item blank but keeps the
    // indexes aligned.
    for (int i = 0; i < vx::kParticlePictureCount; ++i)
        pictures->addItem(ParticlePictureIcon(vx::ParticlePicturePath(i)), QString());
    r->addWidget(pictures);
    r->addWidget(Picker(1003));
    r->addStretch();
    // Label 1047 is created but hidden and never added to a row.
    Label(1047)->hide();
    r = row();
    for (int i = 0; i < 14; ++i) {
        const AlignButton& b = kAlign[i];
        // Only the first five buttons get a glyph and a place in the row. The other nine are
        // hidden, yet they are still connected and still get tooltips in ApplyTexts.
        QPushButton* button = SmallButton(b.id, i < 5 ? QString::fromUtf8(kAlignGlyph[i]) : QString());
        if (i < 5)
            r->addWidget(button);
        else
            button->hide();
        const int code = b.code;
        connect(button, &QPushButton::clicked, this, [this, code] { m_logic->Align(code); });
    }
    r->addStretch();
    rows->addStretch();

    // The number edits take digits only and offer no context menu.
    for (int id : {1005, 1006, 1007, 1008, 1217})
        GetDlgItem(this, id)->setContextMenuPolicy(Qt::NoContextMenu);
    connect(name, &QLineEdit::textEdited, this, [this](const QString& t) { m_logic->SetName(t); });
    OnTextEdited(1005, [this](const QString& t) { m_logic->SetXText(t); });
    OnTextEdited(1006, [this](const QString& t) { m_logic->SetYText(t); });
    OnTextEdited(1007, [this](const QString& t) { m_logic->SetWidthText(t); });
    OnTextEdited(1008, [this](const QString& t) { m_logic->SetHeightText(t); });
    OnTextEdited(1217, [this](const QString& t) { m_logic->SetAlphaText(t); });
    connect(GetDlgItem<QComboBox>(this, 1044), &QComboBox::activated, this,
            [this](int i) { m_logic->SetBorderStyle(i); });
    connect(GetDlgItem<QComboBox>(this, 1397), &QComboBox::activated, this, [this](int i) { m_logic->SetBackMode(i); });
    connect(particles, &QComboBox::activated, this, [this](int i) { m_logic->SetParticleValue(i); });
    connect(pictures, &QComboBox::activated, this, [this](int i) { m_logic->SetParticlePicIndex(i); });
    connect(GetDlgItem<QCheckBox>(this, 1045), &QCheckBox::clicked, this,
            [this](bool on) { m_logic->SetTransparent(on); });
    // Connects a colour picker so that each pick calls the given AreaSetPanel setter with that
    // picker's current colour; p is captured so the lambda reads the right picker.
    auto picker = [this](int id, void (vx::AreaSetPanel::*set)(vx::Colour)) {
        auto* p = GetDlgItem<CColorPicker>(this, id);
        connect(p, &CColorPicker::colorPicked, this, [this, p, set] { (m_logic.get()->*set)(p->GetColor()); });
    };
    picker(1000, &vx::AreaSetPanel::SetBorderColor);
    picker(1001, &vx::AreaSetPanel::SetBackColor);
    picker(1002, &vx::AreaSetPanel::SetBackColor2);
    picker(1003, &vx::AreaSetPanel::SetParticleColor);
    // Texts are filled last, after every id they name has been created.
    ApplyTexts();
}

CAreaSetDialog::~CAreaSetDialog() = default;

void CAreaSetDialog::ApplyTexts()
{
    // Pairs of control id and text key in kSection. Labels 1040 and 1041 are absent because they
    // keep their fixed X: and Y: texts.
    const int labels[][2] = {{1038, 1001}, {1039, 1002}, {1042, 1003}, {1043, 1004},
                             {1046, 1005}, {1048, 1006}, {1045, 1007}, {1284, 1008}};
    for (const auto& l : labels)
        SetText(l[0], kSection, l[1]);
    // The particles label takes its text from the PUBLIC section, not from kSection.
    SetText(1049, QStringLiteral("PUBLIC"), 1006);
    FillCombo(1044, kSection, 1101, 1113);
    auto* modes = GetDlgItem<QComboBox>(this, 1397);
    modes->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The selection is read before clear and restored after the refill, so refilling the texts
    // keeps the chosen back mode.
    const int mode = modes->currentIndex();
    modes->clear();
    // The built list: index 0 is one item, 1 to 9 are the next group, 10 to 74 the third, and 75
    // to 124 the flash entries, for 125 items in all. Sync sets backMode as this index.
    modes->addItem(Text(kSection, 1023));
    for (int i = 1; i <= 9; ++i)
        modes->addItem(Text(kSection, 1025) + QStringLiteral(" %1").arg(i));
    for (int i = 1; i <= 65; ++i)
        modes->addItem(Text(kSection, 1024) + QStringLiteral(" %1").arg(i));
    for (int i = 1; i <= 50; ++i)
        modes->addItem(QStringLiteral("flash - %1").arg(i));
    SetComboIndex(modes, mode);
    // Tooltips go on all fourteen buttons, hidden ones included.
    for (const AlignButton& b : kAlign)
        GetDlgItem(this, b.id)->setToolTip(Text(kSection, b.tip));
}

void CAreaSetDialog::Sync()
{
    const vx::AreaSetControls& c = m_logic->Controls();
    SetEditText(GetDlgItem<QLineEdit>(this, 1004), c.name);
    // Parallel arrays: edit id edits[i] shows *texts[i].
    const int edits[4] = {1005, 1006, 1007, 1008};
    const QString* texts[4] = {&c.x, &c.y, &c.width, &c.height};
    for (int i = 0; i < 4; ++i) {
        auto* e = GetDlgItem<QLineEdit>(this, edits[i]);
        SetEditText(e, *texts[i]);
        // After its text is set, the edit named by selectedEdit has its whole text selected.
        if (c.selectedEdit == edits[i])
            e->selectAll();
    }
    // Alpha is held as a number in the controls and turned into text only here.
    SetEditText(GetDlgItem<QLineEdit>(this, 1217), QString::number(c.alpha));
    SetComboIndex(GetDlgItem<QComboBox>(this, 1044), c.borderStyle);
    SetComboIndex(GetDlgItem<QComboBox>(this, 1397), c.backMode);
    SetComboIndex(GetDlgItem<QComboBox>(this, 1050), c.particleValue);
    SetComboIndex(GetDlgItem<QComboBox>(this, 1464), c.particlePicIndex);
    SetChecked(GetDlgItem<QCheckBox>(this, 1045), c.transparent);
    GetDlgItem<CColorPicker>(this, 1000)->SetColor(c.borderColor);
    GetDlgItem<CColorPicker>(this, 1001)->SetColor(c.backColor);
    GetDlgItem<CColorPicker>(this, 1002)->SetColor(c.backColor2);
    GetDlgItem<CColorPicker>(this, 1003)->SetColor(c.particleColor);
    // Visibility and enabled state come from flags computed by the logic. The up-down container
    // 1219 follows the same alphaEnabled flag as the alpha edit.
    GetDlgItem(this, 1000)->setVisible(c.borderColourShown);
    GetDlgItem(this, 1001)->setVisible(c.backColourShown);
    GetDlgItem(this, 1002)->setVisible(c.backColour2Shown);
    GetDlgItem(this, 1045)->setVisible(c.transparentShown);
    GetDlgItem(this, 1217)->setEnabled(c.alphaEnabled);
    GetDlgItem(this, 1219)->setEnabled(c.alphaEnabled);
    GetDlgItem(this, 1397)->setEnabled(c.backModeEnabled);
    GetDlgItem(this, 1001)->setEnabled(c.backColourEnabled);
    GetDlgItem(this, 1045)->setEnabled(c.transparentEnabled);
}
