/*
 * Edits one multi-text item's rich text and its display settings. A message window turns
 * WM_COMMAND into OnCommand, which the toolbar, the menu bar and the context menu share;
 * ToolCommand maps menu ids onto toolbar commands so both run the same case. SetItem prepares an
 * item for editing: it records the item, the area size and the receiver, shows the item's
 * settings, sets the default format and loads the document. Character and paragraph formats go
 * straight into the QTextEdit, while effect, colour style, colours, vertical and rotation are
 * written into the item at once. Any close saves the document unless it failed to load, and
 * Preview saves and then sends WM_ITEM_EDITED.
 */
#include "program/ui/CRtfEditDialog.h"

#include "program/PanelMessages.h"
#include "platform/ini/LangText.h"
#include "platform/rtf/RtfModel.h"
#include "platform/rtf/RtfTextDocument.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/CMyToolBar.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/FileDialogs.h"
#include "platform/win/ui/FontList.h"
#include "program/RichEditFile.h"
#include "program/RtfEditRules.h"
#include "program/ui/EditorPictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr char kSection[] = "DIALOG_RTFEDIT";
constexpr char kMenuSection[] = "IDR_MENU_RTFEDIT";
constexpr char kContextSection[] = "IDR_MENU_RTFRCLICK";
constexpr char kRtfFilter[] = "Rich Text Format(*.rtf)";
const QString kDefaultFace = QString::fromUtf8("\xE5\xAE\x8B\xE4\xBD\x93"); // the Chinese default face
// Point sizes offered in the size combo; the combo is editable, so other sizes up to 1638 can be
// typed in.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 100};

// One toolbar button: the command it sends, the text key of its tooltip and the picture drawn for
// its icon.
struct ToolButton {
    UINT command;
    int tooltipKey;
    EditorPicture picture;
};
// Command buttons in toolbar order (separators are not listed).
constexpr ToolButton kButtons[] = {
    {CRtfEditDialog::ID_OPEN, 1010, EditorPicture::Open},
    {CRtfEditDialog::ID_SAVE, 1011, EditorPicture::Save},
    {CRtfEditDialog::ID_SAVE_AS, 1012, EditorPicture::SaveAs},
    {CRtfEditDialog::ID_COPY, 1013, EditorPicture::Copy},
    {CRtfEditDialog::ID_CUT, 1014, EditorPicture::Cut},
    {CRtfEditDialog::ID_PASTE, 1015, EditorPicture::Paste},
    {CRtfEditDialog::ID_SELECT_ALL, 1016, EditorPicture::SelectAll},
    {CRtfEditDialog::ID_DELETE, 1017, EditorPicture::Delete},
    {CRtfEditDialog::ID_UNDO, 1018, EditorPicture::Undo},
    {CRtfEditDialog::ID_BOLD, 1019, EditorPicture::Bold},
    {CRtfEditDialog::ID_ITALIC, 1020, EditorPicture::Italic},
    {CRtfEditDialog::ID_UNDERLINE, 1021, EditorPicture::Underline},
    {CRtfEditDialog::ID_ALIGN_LEFT, 1022, EditorPicture::AlignLeft},
    {CRtfEditDialog::ID_ALIGN_CENTER, 1023, EditorPicture::AlignCenter},
    {CRtfEditDialog::ID_ALIGN_RIGHT, 1024, EditorPicture::AlignRight},
    {CRtfEditDialog::ID_PREVIEW, 1009, EditorPicture::Preview},
};

// The command that a menu command stands for.
UINT ToolCommand(UINT id)
{
    // Menu ids that have a toolbar twin are mapped to that twin; any other id, including
    // ID_MENU_EXIT and the toolbar ids themselves, passes through unchanged.
    switch (id) {
    case CRtfEditDialog::ID_MENU_OPEN:
        return CRtfEditDialog::ID_OPEN;
    case CRtfEditDialog::ID_MENU_SAVE:
        return CRtfEditDialog::ID_SAVE;
    case CRtfEditDialog::ID_MENU_SAVE_AS:
        return CRtfEditDialog::ID_SAVE_AS;
    case CRtfEditDialog::ID_MENU_COPY:
        return CRtfEditDialog::ID_COPY;
    case CRtfEditDialog::ID_MENU_CUT:
        return CRtfEditDialog::ID_CUT;
    case CRtfEditDialog::ID_MENU_PASTE:
        return CRtfEditDialog::ID_PASTE;
    case CRtfEditDialog::ID_MENU_SELECT_ALL:
        return CRtfEditDialog::ID_SELECT_ALL;
    case CRtfEditDialog::ID_MENU_DELETE:
        return CRtfEditDialog::ID_DELETE;
    case CRtfEditDialog::ID_MENU_UNDO:
        return CRtfEditDialog::ID_UNDO;
    default:
        return id;
    }
}

} // namespace

void RegisterRtfEditToolBar()
{
    // The static initializer registers the layout only on the first call, and later dialogs reuse
    // it; the 0 entries sit where the toolbar has separators.
    static const bool once = [] {
        using D = CRtfEditDialog;
        RegisterToolBarResource(D::IDR_TOOLBAR, {D::ID_OPEN,        D::ID_SAVE,
                                                 D::ID_SAVE_AS,     0,
                                                 D::ID_COPY,        D::ID_CUT,
                                                 D::ID_PASTE,       D::ID_SELECT_ALL,
                                                 D::ID_DELETE,      0,
                                                 D::ID_UNDO,        0,
                                                 D::ID_BOLD,        D::ID_ITALIC,
                                                 D::ID_UNDERLINE,   0,
                                                 D::ID_ALIGN_LEFT,  D::ID_ALIGN_CENTER,
                                                 D::ID_ALIGN_RIGHT, 0,
                                                 D::ID_PREVIEW});
        return true;
    }();
    (void)once;
}

QString CRtfEditDialog::Text(int key) const
{
    return LoadLangText(g_langText, kSection, key);
}

CRtfEditDialog::CRtfEditDialog(QWidget* parent) : QDialog(parent)
{
    // Only WM_COMMAND is handled: its low word is the command id, which is how toolbar presses
    // reach OnCommand; every message returns 0.
    m_hwnd = CreateMessageWindow(
        [this](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
            if (msg == WM_COMMAND)
                OnCommand(UINT(w & 0xFFFF));
            return 0;
        },
        this);
    setWindowTitle(Text(1001));
    // The order matters: BuildToolBar fills the m_toolBar that BuildControls creates, and
    // BuildMenus attaches its menu bar to the layout that BuildControls installs.
    BuildControls();
    BuildToolBar();
    BuildMenus();
}

CRtfEditDialog::~CRtfEditDialog()
{
    DestroyMessageWindow(m_hwnd);
}

void CRtfEditDialog::BuildControls()
{
    m_edit = SetDlgCtrlId(new QTextEdit(this), IDC_RICHEDIT);
    m_edit->setAcceptRichText(false); // pasted text takes the formats of the caret
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    m_edit->setPalette(pal);
    // Wraps at a fixed pixel width, which ApplyWrapWidth sets from the area size and the rotation.
    m_edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    vx::SetRtfLayoutOptions(*m_edit->document());
    m_edit->setContextMenuPolicy(Qt::CustomContextMenu);

    m_name = SetDlgCtrlId(new QLineEdit(this), IDC_NAME);
    // Names are limited to 32 characters; the text is copied to ItemName on every edit and again
    // on close.
    m_name->setMaxLength(32);
    m_font = SetDlgCtrlId(new QComboBox(this), IDC_FONT);
    m_font->setEditable(true); // shows faces that are not installed too
    AddFontFamilies(m_font);
    // The default face is put first when the font list lacks it, so it can still be selected.
    if (m_font->findText(kDefaultFace) < 0)
        m_font->insertItem(0, kDefaultFace);
    SelectFontFace(m_font, kDefaultFace);
    m_size = SetDlgCtrlId(new QComboBox(this), IDC_SIZE);
    m_size->setEditable(true);
    for (int s : kSizes)
        m_size->addItem(QString::number(s));
    m_color = SetDlgCtrlId(new CColorPicker(this), IDC_COLOR);
    m_lineSpacing = SetDlgCtrlId(new QLineEdit(QStringLiteral("0"), this), IDC_LINE_SPACING);
    m_lineSpin = SetDlgCtrlId(new QSpinBox(this), IDC_LINE_SPIN);
    m_charSpacing = SetDlgCtrlId(new QLineEdit(QStringLiteral("0"), this), IDC_CHAR_SPACING);
    m_charSpin = SetDlgCtrlId(new QSpinBox(this), IDC_CHAR_SPIN);
    // Both spin boxes cover 0 to 256 and never take keyboard focus; typing goes into the line edit
    // beside each one.
    for (QSpinBox* spin : {m_lineSpin, m_charSpin}) {
        spin->setRange(0, 256);
        spin->setFocusPolicy(Qt::NoFocus);
    }
    m_effect = SetDlgCtrlId(new QComboBox(this), IDC_EFFECT);
    for (int k = 1101; k <= 1105; ++k)
        m_effect->addItem(Text(k));
    m_effectColor = SetDlgCtrlId(new CColorPicker(this), IDC_EFFECT_COLOR);
    m_colorStyle = SetDlgCtrlId(new QComboBox(this), IDC_COLOR_STYLE);
    for (int k = 1201; k <= 1233; ++k)
        m_colorStyle->addItem(Text(k));
    // Six colour pickers with consecutive ids from IDC_COLOR1; UpdateColorButtons shows only as
    // many as the colour style uses.
    for (int i = 0; i < 6; ++i)
        m_colors[i] = SetDlgCtrlId(new CColorPicker(this), IDC_COLOR1 + i);
    m_vertical = SetDlgCtrlId(new QCheckBox(Text(1025), this), IDC_VERTICAL);
    m_rotation = SetDlgCtrlId(new QComboBox(this), IDC_ROTATION);
    for (const char* r : {"0", "90", "180", "270"})
        m_rotation->addItem(QString::fromLatin1(r));
    auto* preview = SetDlgCtrlId(new QPushButton(Text(1009), this), IDC_PREVIEW);
    // The button is not an auto-default, so Enter in the dialog does not start a preview.
    preview->setAutoDefault(false);

    auto label = [this](int id, const QString& text) { return SetDlgCtrlId(new QLabel(text, this), id); };
    auto* controls = new QGridLayout;
    controls->addWidget(label(1322, Text(1002)), 0, 0);
    controls->addWidget(m_name, 0, 1, 1, 3);
    controls->addWidget(label(1323, Text(1003)), 0, 4);
    controls->addWidget(m_font, 0, 5);
    controls->addWidget(m_size, 0, 6);
    controls->addWidget(m_color, 0, 7);
    controls->addWidget(label(1324, Text(1004)), 1, 0);
    auto* line = new QHBoxLayout;
    line->addWidget(m_lineSpacing);
    line->addWidget(m_lineSpin);
    controls->addLayout(line, 1, 1);
    controls->addWidget(label(1222, Text(1005)), 1, 2);
    auto* chars = new QHBoxLayout;
    chars->addWidget(m_charSpacing);
    chars->addWidget(m_charSpin);
    controls->addLayout(chars, 1, 3);
    controls->addWidget(label(1224, Text(1006)), 1, 4);
    controls->addWidget(m_effect, 1, 5);
    controls->addWidget(m_effectColor, 1, 6);
    controls->addWidget(label(1325, Text(1007)), 2, 0);
    controls->addWidget(m_colorStyle, 2, 1, 1, 2);
    auto* colours = new QHBoxLayout;
    for (CColorPicker* b : m_colors)
        colours->addWidget(b);
    controls->addLayout(colours, 2, 3, 1, 3);
    controls->addWidget(label(1326, Text(1008)), 3, 0);
    controls->addWidget(m_vertical, 3, 1, 1, 2);
    // The rotation label takes its text from another dialog's section.
    controls->addWidget(label(1231, LoadLangText(g_langText, QStringLiteral("DIALOG_FILEAREA"), 1020)), 3, 3);
    controls->addWidget(m_rotation, 3, 4);
    controls->addWidget(preview, 3, 5);

    auto* top = new QVBoxLayout(this);
    m_toolBar = new CMyToolBar(this);
    top->addWidget(m_toolBar);
    top->addLayout(controls);
    top->addWidget(m_edit, 1);
    resize(820, 560);

    // Formats of the selection.
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &CRtfEditDialog::OnSelectionChanged);
    // Both signals refresh the formatting controls, and OnSelectionChanged returns at once while
    // m_updating is set.
    connect(m_edit, &QTextEdit::selectionChanged, this, &CRtfEditDialog::OnSelectionChanged);
    connect(m_font, &QComboBox::textActivated, this, [this](const QString& face) {
        // m_updating is set while the controls themselves are being written, so those writes do
        // not reformat the text.
        if (m_updating)
            return;
        QTextCharFormat f;
        // Face names are cut to 31 characters before they are applied.
        f.setFontFamilies(QStringList{face.left(31)});
        MergeFormat(f);
    });
    auto applySize = [this](const QString& text) {
        bool ok = false;
        const int points = text.trimmed().toInt(&ok);
        // A size must parse as a whole number of points from 1 to 1638. For example, "14" stores
        // 280 twips plus the pixel size converted from them, while "0", "abc" or "2000" change
        // nothing.
        if (m_updating || !ok || points <= 0 || points > 1638)
            return;
        QTextCharFormat f;
        f.setProperty(vx::kRtfSizeTwipsProperty, points * 20);
        f.setProperty(QTextFormat::FontPixelSize, vx::TwipsToPixels(points * 20));
        MergeFormat(f);
    };
    connect(m_size, &QComboBox::textActivated, this, applySize);
    // Typing in the size box applies each size that parses at once, not only when an entry is
    // chosen.
    connect(m_size->lineEdit(), &QLineEdit::textEdited, this, applySize);
    connect(m_color, &CColorPicker::colorPicked, this, [this] {
        const vx::COLORREF c = m_color->GetColor();
        QTextCharFormat f;
        f.setForeground(QColor(vx::ColorrefR(c), vx::ColorrefG(c), vx::ColorrefB(c)));
        MergeFormat(f);
    });
    // No m_updating check is needed here, because textEdited fires only on user typing and never
    // on setText; text that is not a number gives 0.
    connect(m_lineSpacing, &QLineEdit::textEdited, this, [this](const QString& t) { ApplyLineSpacing(t.toInt()); });
    // valueChanged also fires for setValue, so m_updating filters out the writes made by
    // ShowSpacingValue and OnSelectionChanged.
    connect(m_lineSpin, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_updating)
            ApplyLineSpacing(v);
    });
    connect(m_charSpacing, &QLineEdit::textEdited, this, [this](const QString& t) { ApplyCharSpacing(t.toInt()); });
    connect(m_charSpin, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_updating)
            ApplyCharSpacing(v);
    });

    // Item settings, written into the item at once.
    connect(m_effect, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The item takes the index only on user changes, while the style-colour picker's
        // visibility follows every change, including those made by SetItem.
        if (EditedItem && !m_updating)
            EditedItem->WordStyle = i;
        m_effectColor->setVisible(vx::EffectUsesStyleColor(i));
    });
    connect(m_effectColor, &CColorPicker::colorPicked, this, [this] {
        if (EditedItem)
            EditedItem->StyleColor = m_effectColor->GetColor();
    });
    connect(m_colorStyle, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (EditedItem && !m_updating)
            EditedItem->ColorStyle = vx::ColorStyleOfIndex(i);
        // The number of visible colour pickers follows the colour style on every change.
        UpdateColorButtons();
    });
    for (int i = 0; i < 6; ++i)
        connect(m_colors[i], &CColorPicker::colorPicked, this, [this, i] {
            if (!EditedItem)
                return;
            // Maps picker i to the item's field Color1 to Color6; for example, picker 2 writes
            // Color3.
            vx::Colour* fields[6] = {&EditedItem->Color1, &EditedItem->Color2, &EditedItem->Color3,
                                     &EditedItem->Color4, &EditedItem->Color5, &EditedItem->Color6};
            *fields[i] = m_colors[i]->GetColor();
        });
    connect(m_vertical, &QCheckBox::toggled, this, [this](bool on) {
        if (EditedItem && !m_updating)
            EditedItem->IsVertical = on ? 1 : 0;
    });
    connect(m_rotation, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (EditedItem && !m_updating)
            EditedItem->RotateValue = i;
        // Rotation 1 or 3 switches the wrap width to the area height; see WrapWidth.
        ApplyWrapWidth();
    });
    connect(preview, &QPushButton::clicked, this, &CRtfEditDialog::Preview);
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) { ItemName = t; });
    // Enter in the name field closes the dialog through accept, which saves.
    connect(m_name, &QLineEdit::returnPressed, this, &CRtfEditDialog::accept);
    connect(m_edit, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The context menu's actions have no connections of their own; the chosen action's data is
        // the command id passed to OnCommand.
        if (QAction* a = m_contextMenu->exec(m_edit->viewport()->mapToGlobal(pos)))
            OnCommand(a->data().toUInt());
    });
}

void CRtfEditDialog::BuildToolBar()
{
    RegisterRtfEditToolBar();
    // Icons are added in kButtons order, the same order as the non-separator commands registered
    // above.
    for (const ToolButton& b : kButtons)
        m_toolBar->AddIcon(DrawEditorPicture(b.picture, 32));
    m_toolBar->CreateToolBar(m_hwnd, IDR_TOOLBAR, 44, 32);
    // Counting the 0 entries of the registered layout, indexes 12 to 14 are bold, italic and
    // underline, and 16 to 18 are the three alignments.
    for (int index : {12, 13, 14, 16, 17, 18})
        if (QAction* a = m_toolBar->Button(index))
            a->setCheckable(true);
    for (const ToolButton& b : kButtons)
        if (QAction* a = m_toolBar->ButtonOfCommand(b.command))
            a->setToolTip(Text(b.tooltipKey).left(79));
}

void CRtfEditDialog::BuildMenus()
{
    auto text = [](const char* section, int key) {
        return LoadLangText(g_langText, QString::fromLatin1(section), key);
    };
    // Menu-bar actions call OnCommand directly and also carry their id as data.
    auto add = [this](QMenu* menu, UINT id, const QString& label) {
        QAction* a = menu->addAction(label);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    m_menuBar = new QMenuBar(this);
    QMenu* file = m_menuBar->addMenu(text(kMenuSection, 1001));
    add(file, ID_MENU_OPEN, text(kMenuSection, 1101));
    add(file, ID_MENU_SAVE, text(kMenuSection, 1102));
    add(file, ID_MENU_SAVE_AS, text(kMenuSection, 1103));
    file->addSeparator();
    add(file, ID_MENU_EXIT, text(kMenuSection, 1104));
    QMenu* edit = m_menuBar->addMenu(text(kMenuSection, 1002));
    const std::pair<UINT, int> editItems[] = {
        {ID_MENU_UNDO, 1201},   {0, 0}, {ID_MENU_CUT, 1202},       {ID_MENU_COPY, 1203}, {ID_MENU_PASTE, 1204},
        {ID_MENU_DELETE, 1205}, {0, 0}, {ID_MENU_SELECT_ALL, 1206}};
    // An id of 0 stands for a separator.
    for (auto [id, key] : editItems) {
        if (id == 0)
            edit->addSeparator();
        else
            add(edit, id, text(kMenuSection, key));
    }
    // Relies on the layout made in BuildControls, because layout() returns that layout here.
    layout()->setMenuBar(m_menuBar);

    // The context menu's commands go through OnCommand when chosen (see BuildControls).
    m_contextMenu = new QMenu(this);
    // The context menu uses its own text section but the same menu ids, which ToolCommand maps to
    // toolbar commands.
    const std::pair<UINT, int> contextItems[] = {
        {ID_MENU_UNDO, 1001},   {0, 0}, {ID_MENU_CUT, 1002},       {ID_MENU_COPY, 1003}, {ID_MENU_PASTE, 1004},
        {ID_MENU_DELETE, 1005}, {0, 0}, {ID_MENU_SELECT_ALL, 1006}};
    for (auto [id, key] : contextItems) {
        if (id == 0) {
            m_contextMenu->addSeparator();
        } else {
            QAction* a = m_contextMenu->addAction(text(kContextSection, key));
            a->setData(id);
        }
    }
}

void CRtfEditDialog::SetItem(const QString& rtfPath, vx::MultiTextItem* item, const QString& name, int width,
                             int height, HWND receiver)
{
    RtfPath = rtfPath;
    EditedItem = item;
    ItemName = name;
    AreaWidth = width;
    AreaHeight = height;
    ReceiverWnd = receiver;

    // m_updating keeps the index-change handlers from writing the controls' values back into the
    // item while those values are being loaded.
    m_updating = true;
    m_name->setText(name);
    if (item) {
        // Stored values out of range are clamped to the lists; for example, a WordStyle of 9 with
        // five effects shows index 4.
        m_effect->setCurrentIndex(std::clamp(item->WordStyle, 0, m_effect->count() - 1));
        m_effectColor->SetColor(item->StyleColor);
        m_colorStyle->setCurrentIndex(
            std::clamp(vx::IndexOfColorStyle(item->ColorStyle), 0, m_colorStyle->count() - 1));
        const vx::Colour colours[6] = {item->Color1, item->Color2, item->Color3,
                                       item->Color4, item->Color5, item->Color6};
        for (int i = 0; i < 6; ++i)
            m_colors[i]->SetColor(colours[i]);
        m_vertical->setChecked(item->IsVertical != 0);
        // Rotation indexes 0 to 3 stand for the 0, 90, 180 and 270 entries of the combo.
        m_rotation->setCurrentIndex(std::clamp(item->RotateValue, 0, 3));
        // The list shows the effect; the item takes what the list shows.
        item->WordStyle = m_effect->currentIndex();
    }
    m_updating = false;
    // Called explicitly because currentIndexChanged does not fire when the loaded index equals the
    // previous one; the same holds for UpdateColorButtons.
    m_effectColor->setVisible(vx::EffectUsesStyleColor(m_effect->currentIndex()));
    UpdateColorButtons();

    // The default format of new text: the Chinese default face, 12 points, white.
    vx::RtfCharFormat def;
    def.face = kDefaultFace;
    def.charset = 134;
    def.autoColor = false;
    def.color = 0xFFFFFF;
    m_edit->document()->clear();
    m_edit->setCurrentCharFormat(vx::ToTextCharFormat(def));
    // The wrap width is set before loading, so the document lays out at the item's width.
    ApplyWrapWidth();
    // Load sets or clears m_loadFailed, which decides whether closing saves.
    Load(RtfPath);
    // The face and size boxes are reset to the defaults with m_updating set, so the loaded text is
    // not reformatted.
    m_updating = true;
    SelectFontFace(m_font, kDefaultFace);
    m_size->setCurrentText(QStringLiteral("12"));
    m_updating = false;
}

int CRtfEditDialog::WrapWidth() const
{
    // Rotations 1 and 3 lay the text along the area's height. For example, a 300 by 100 area gives
    // 104 with rotation 1 and 304 with rotation 0.
    const int turned = EditedItem && (EditedItem->RotateValue == 1 || EditedItem->RotateValue == 3);
    return (turned ? AreaHeight : AreaWidth) + 4;
}

void CRtfEditDialog::ApplyWrapWidth()
{
    m_edit->setLineWrapColumnOrWidth(WrapWidth());
}

void CRtfEditDialog::Load(const QString& path)
{
    // Only loads of the item's own file change m_loadFailed. A document opened from another path
    // replaces the editor's text and, unless the item's own file failed to load, is saved to
    // RtfPath on close.
    if (vx::LoadRichEditFromFile(*m_edit->document(), path)) {
        vx::SetRtfLayoutOptions(*m_edit->document());
        if (path == RtfPath)
            m_loadFailed = false;
        return;
    }
    if (path == RtfPath)
        m_loadFailed = true;
    // Without a translated text for key 1027, an English message is shown.
    ShowError(Text(1027).isEmpty() ? QStringLiteral("The document cannot be opened: ") + path
                                   : Text(1027) + QLatin1Char(' ') + path);
}

bool CRtfEditDialog::SaveTo(const QString& path)
{
    if (vx::SaveRichEditToFile(*m_edit->document(), path))
        return true;
    ShowError(
        (Text(1028).isEmpty() ? QStringLiteral("The document cannot be saved: ") : Text(1028) + QLatin1Char(' ')) +
        path);
    return false;
}

void CRtfEditDialog::SaveOnClose()
{
    // A document that could not be read is not replaced by what the editor shows.
    if (!m_loadFailed)
        SaveTo(RtfPath);
}

void CRtfEditDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QTextCursor c = m_edit->textCursor();
    c.movePosition(QTextCursor::Start);
    m_edit->setTextCursor(c);
    m_edit->setFocus();
}

void CRtfEditDialog::accept()
{
    Close(Accepted);
}

void CRtfEditDialog::reject()
{
    Close(Rejected);
}

void CRtfEditDialog::Close(int result)
{
    // Guards against entering Close again while a close is in progress.
    if (m_closing)
        return;
    m_closing = true;
    // The name is taken from the edit and the document is saved on every close, Cancel included,
    // so rejecting does not discard changes.
    ItemName = m_name->text();
    SaveOnClose();
    done(result);
    m_closing = false;
}

QString CRtfEditDialog::AskOpenPath()
{
    return vx::ChooseFileToOpen(this, QString::fromLatin1(kRtfFilter));
}

QString CRtfEditDialog::AskSavePath()
{
    return vx::ChooseFileToSave(this, QString::fromLatin1(kRtfFilter));
}

void CRtfEditDialog::ShowError(const QString& text)
{
    QMessageBox::critical(this, windowTitle(), text);
}

void CRtfEditDialog::MergeFormat(const QTextCharFormat& f)
{
    QTextCursor c = m_edit->textCursor();
    // With a selection, the format is merged into the selected text; without one, it becomes the
    // caret format for the text typed next.
    if (c.hasSelection()) {
        c.mergeCharFormat(f);
    } else {
        QTextCharFormat cur = m_edit->currentCharFormat();
        cur.merge(f);
        m_edit->setCurrentCharFormat(cur);
    }
    m_edit->setFocus();
}

void CRtfEditDialog::SetAlignment(Qt::Alignment a)
{
    m_edit->setAlignment(a);
    // Exactly one alignment button is checked, the one that matches the alignment just set.
    m_toolBar->SetButtonChecked(ID_ALIGN_LEFT, a == Qt::AlignLeft);
    m_toolBar->SetButtonChecked(ID_ALIGN_CENTER, a == Qt::AlignHCenter);
    m_toolBar->SetButtonChecked(ID_ALIGN_RIGHT, a == Qt::AlignRight);
    m_edit->setFocus();
}

int CRtfEditDialog::ShowSpacingValue(QLineEdit* edit, QSpinBox* spin, int value)
{
    // The value is clamped by ClampSpacingValue and written back to both controls; the edit is
    // rewritten only when its text differs, which keeps the caret of a user typing in it.
    const int v = vx::ClampSpacingValue(value);
    m_updating = true;
    if (edit->text() != QString::number(v))
        edit->setText(QString::number(v));
    spin->setValue(v);
    m_updating = false;
    return v;
}

void CRtfEditDialog::ApplyLineSpacing(int value)
{
    const int v = ShowSpacingValue(m_lineSpacing, m_lineSpin, value);
    vx::RtfParagraphFormat p;
    p.lineSpacingRule = vx::kRtfSpacingMultiple;
    // Line spacing is stored as a multiple rule with 20 added, and OnSelectionChanged subtracts 20
    // again; for example, spacing 5 is stored as 25 and shown as 5.
    p.lineSpacing = v + 20;
    const QTextBlockFormat full = vx::ToTextBlockFormat(p);
    QTextBlockFormat f;
    f.setProperty(vx::kRtfLineSpacingRuleProperty, p.lineSpacingRule);
    f.setProperty(vx::kRtfLineSpacingProperty, p.lineSpacing);
    // A line height that is not positive falls back to 100 percent.
    f.setLineHeight(full.lineHeight() > 0 ? full.lineHeight() : 100, QTextBlockFormat::ProportionalHeight);
    m_edit->textCursor().mergeBlockFormat(f);
}

void CRtfEditDialog::ApplyCharSpacing(int value)
{
    const int v = ShowSpacingValue(m_charSpacing, m_charSpin, value);
    QTextCharFormat f;
    // Stored in twips, 20 per point, and shown as an absolute letter spacing in pixels; for
    // example, 3 gives 60 twips.
    f.setProperty(vx::kRtfSpacingTwipsProperty, v * 20);
    f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    f.setFontLetterSpacing(vx::SpacingTwipsToPixels(v * 20));
    MergeFormat(f);
}

void CRtfEditDialog::OnSelectionChanged()
{
    // Skipped while the dialog itself is writing controls or formats.
    if (m_updating)
        return;
    m_updating = true;
    const vx::RtfCharFormat f = vx::FromTextCharFormat(m_edit->currentCharFormat());
    QString face = f.face;
    // Faces whose names contain MS Shell are shown as Tahoma.
    if (face.contains(QLatin1String("MS Shell")))
        face = QStringLiteral("Tahoma");
    SelectFontFace(m_font, face);
    // Twips are shown as whole points; for example, 240 twips shows as 12.
    m_size->setCurrentText(QString::number(f.sizeTwips / 20));
    // An automatic colour is shown as white.
    m_color->SetColor(f.autoColor ? 0xFFFFFF : f.color);
    m_toolBar->SetButtonChecked(ID_BOLD, f.bold);
    m_toolBar->SetButtonChecked(ID_ITALIC, f.italic);
    m_toolBar->SetButtonChecked(ID_UNDERLINE, f.underline);
    const vx::RtfParagraphFormat p = vx::FromTextBlockFormat(m_edit->textCursor().blockFormat());
    m_toolBar->SetButtonChecked(ID_ALIGN_LEFT, p.align == vx::RtfAlign::Left);
    m_toolBar->SetButtonChecked(ID_ALIGN_CENTER, p.align == vx::RtfAlign::Center);
    m_toolBar->SetButtonChecked(ID_ALIGN_RIGHT, p.align == vx::RtfAlign::Right);
    // Only a multiple rule maps back to the spacing field, so 25 shows 5, while other rules or
    // values below 20 show 0.
    const int line = p.lineSpacingRule == vx::kRtfSpacingMultiple ? std::max(0, p.lineSpacing - 20) : 0;
    m_lineSpacing->setText(QString::number(line));
    m_lineSpin->setValue(vx::ClampSpacingValue(line));
    // The edits show the raw whole points, while both spin boxes get the clamped value.
    m_charSpacing->setText(QString::number(f.spacingTwips / 20));
    m_charSpin->setValue(vx::ClampSpacingValue(f.spacingTwips / 20));
    m_updating = false;
}

void CRtfEditDialog::UpdateColorButtons()
{
    const int n = vx::ColorButtonsOfStyle(vx::ColorStyleOfIndex(m_colorStyle->currentIndex()));
    // A negative count from ColorButtonsOfStyle leaves the pickers as they are.
    if (n < 0)
        return;
    for (int i = 0; i < 6; ++i)
        m_colors[i]->setVisible(i < n);
}

void CRtfEditDialog::Preview()
{
    // When the document could not be read, nothing is saved but the receiver is still told; a
    // failed save stops the notification.
    if (!m_loadFailed && !SaveTo(RtfPath))
        return;
    if (ReceiverWnd)
        SendMessage(ReceiverWnd, WM_ITEM_EDITED, 0, 0);
}

void CRtfEditDialog::OnCommand(UINT id)
{
    // Only the Delete case uses this copy of the cursor.
    QTextCursor c = m_edit->textCursor();
    switch (ToolCommand(id)) {
    case ID_OPEN: {
        const QString path = AskOpenPath();
        if (!path.isEmpty())
            Load(path);
        break;
    }
    case ID_SAVE:
        if (SaveTo(RtfPath))
            m_loadFailed = false; // the user chose to replace the unreadable document
        break;
    case ID_SAVE_AS: {
        QString path = AskSavePath();
        if (path.isEmpty())
            break;
        // A missing .rtf extension is appended; saving under another name changes neither RtfPath
        // nor m_loadFailed.
        if (!path.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
            path += QLatin1String(".rtf");
        SaveTo(path);
        break;
    }
    case ID_COPY:
        m_edit->copy();
        break;
    case ID_CUT:
        m_edit->cut();
        break;
    case ID_PASTE:
        m_edit->paste();
        break;
    case ID_DELETE:
        c.removeSelectedText();
        break;
    case ID_UNDO:
        m_edit->undo();
        break;
    case ID_SELECT_ALL:
        m_edit->selectAll();
        break;
    case ID_BOLD: {
        QTextCharFormat f;
        // Weights of 600 and above count as bold, so the toggle goes to 400 in that case and to
        // 700 otherwise; the button then shows the new state.
        f.setFontWeight(m_edit->currentCharFormat().fontWeight() >= 600 ? 400 : 700);
        MergeFormat(f);
        m_toolBar->SetButtonChecked(ID_BOLD, f.fontWeight() >= 600);
        break;
    }
    case ID_ITALIC: {
        QTextCharFormat f;
        // Italic and underline toggle from the format at the caret, not from the whole selection.
        f.setFontItalic(!m_edit->currentCharFormat().fontItalic());
        MergeFormat(f);
        m_toolBar->SetButtonChecked(ID_ITALIC, f.fontItalic());
        break;
    }
    case ID_UNDERLINE: {
        QTextCharFormat f;
        f.setFontUnderline(!m_edit->currentCharFormat().fontUnderline());
        MergeFormat(f);
        m_toolBar->SetButtonChecked(ID_UNDERLINE, f.fontUnderline());
        break;
    }
    case ID_ALIGN_LEFT:
        SetAlignment(Qt::AlignLeft);
        break;
    case ID_ALIGN_CENTER:
        SetAlignment(Qt::AlignHCenter);
        break;
    case ID_ALIGN_RIGHT:
        SetAlignment(Qt::AlignRight);
        break;
    case ID_PREVIEW:
        Preview();
        break;
    // Exit goes through reject, so it saves like any other close.
    case ID_MENU_EXIT:
        reject();
        break;
    default:
        break;
    }
    // Focus returns to the editor after every command, known or not.
    m_edit->setFocus();
}
