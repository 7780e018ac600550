/*
 * Builds the item-list panel and keeps it in step with a FileAreaPanel object that holds all the
 * state. Every user action goes one way: a button, menu entry, key or edited control calls a
 * setter or command on m_logic. The logic reports changes through its changed handler, which runs
 * Sync. Sync reads the rows, the selection and the attribute controls back into the widgets. It
 * sets m_syncing and blocks signals while it writes, so redrawing the view never feeds back into
 * the logic. Buttons, the context menu and the Delete, W and S keys all reach the same item
 * commands through OnCommand.
 */
#include "program/ui/CFileAreaDialog.h"

#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/FileTypeIcon.h"
#include "platform/win/ui/FontList.h"
#include "program/ui/EditorPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Language section that every label, tooltip and combo text of this panel is read from.
const QString kSection = QStringLiteral("DIALOG_FILEAREA");
// The six style-colour pickers; a picker's index here is the index passed to SetStyleColour and
// read from Controls().colours.
const int kStylePickers[6] = {1008, 1009, 1010, 1011, 1012, 1013};
// Controls that Sync shows only while the logic's attribute mode is 1 and hides otherwise.
const int kAttributeControls[] = {1066, 1056, 1067, 1057, 1052, 1053, 1054, 1068, 1005, 1220, 1050, 1221, 1051};

// Menu commands and their keys in IDR_MENU_FILEAREA.
struct MenuEntry {
    // A zero command marks a separator. The key is looked up in the IDR_MENU_FILEAREA section.
    int command, key;
};
const MenuEntry kMenu[] = {{32945, 1001}, {32946, 1002}, {0, 0}, {32982, 1007}, {0, 0},
                           {32947, 1003}, {32948, 1004}, {0, 0}, {32949, 1005}, {32950, 1006}};

// The item buttons in their row: control, the command it gives, its picture and its tooltip key.
struct ItemButton {
    int id, command;
    EditorPicture picture;
    int tooltipKey;
};
// The same seven commands as the context menu, each dispatched through OnCommand.
const ItemButton kItemButtons[] = {
    {1000, 32945, EditorPicture::AddItem, 1007},    {1001, 32946, EditorPicture::EditItem, 1008},
    {1002, 32947, EditorPicture::DeleteItem, 1009}, {1006, 32948, EditorPicture::ClearItems, 1010},
    {1003, 32949, EditorPicture::MoveItemUp, 1011}, {1004, 32950, EditorPicture::MoveItemDown, 1012},
    {1007, 32982, EditorPicture::ApplyToAll, 1017},
};
// Side of each button picture in pixels; the buttons are sized from it.
constexpr int kButtonPicture = 24;

} // namespace

CFileAreaDialog::CFileAreaDialog(vx::PanelServices& services, const vx::ProgramFolder& folder, QWidget* parent)
    : CPanelView(parent), m_logic(std::make_unique<vx::FileAreaPanel>(services, folder))
{
    // Window messages sent to this panel are answered by the logic's HandleMessage, and the logic
    // gets this panel's handle as its window.
    Bind([this](UINT m, WPARAM w, LPARAM l) { return m_logic->HandleMessage(m, w, l); });
    m_logic->SetWindow(Handle());
    // Every change the logic announces redraws the whole view through Sync.
    m_logic->SetChangedHandler([this] { Sync(); });

    // The item buttons, pictures with tooltips, in a row beside their label; the list, then the
    // attributes of the selected item: font, size and faces; colour and colour style; the six
    // style colours; text effect and rotation.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 4, 8, 4);
    root->setSpacing(3);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(Label(1291));
    for (const ItemButton& ib : kItemButtons) {
        QPushButton* b = Button(ib.id);
        b->setIcon(DrawEditorPicture(ib.picture, kButtonPicture));
        b->setIconSize(QSize(kButtonPicture, kButtonPicture));
        // Each button is at least the picture plus 8, 32 by 32 here, or larger if its minimum size
        // hint asks for more.
        b->setFixedSize(b->minimumSizeHint().expandedTo(QSize(kButtonPicture + 8, kButtonPicture + 8)));
        b->setFlat(true);
        b->setFocusPolicy(Qt::TabFocus);
        // Copied so the lambda captures the command by value rather than a reference into the
        // loop.
        const int command = ib.command;
        connect(b, &QPushButton::clicked, this, [this, command] { OnCommand(command); });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    root->addLayout(buttons);

    // The list gets IDC_LIST as its control id so it can be found like the other dialog items.
    m_list = SetDlgCtrlId(new QListWidget(this), IDC_LIST);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    // At least four text lines plus 8 pixels; Sync later fixes the height to 88 or 138.
    m_list->setMinimumHeight(4 * m_list->fontMetrics().height() + 8);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    root->addWidget(m_list, 1);
    // Selection changes made by Sync are not sent back to the logic. The signal blocker in Sync
    // already stops them, and m_syncing guards the same path.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_syncing)
            m_logic->SelectRow(row);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { m_logic->EditItem(); });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &CFileAreaDialog::ShowItemMenu);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    auto* font = Combo(1056);
    AddFontFamilies(font);
    // The families are sorted by name in column 0 after all of them are added.
    font->model()->sort(0);
    // The families are many and some names long: the box shows the chosen one, its list shows
    // every name whole.
    font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    font->setMinimumContentsLength(14);
    // The popup is the width of the longest family name plus 24 pixels.
    font->view()->setMinimumWidth(font->view()->sizeHintForColumn(0) + 24);
    // The size box is editable; its line edit sends typed sizes as well as chosen ones.
    auto* size = Combo(1057, true);
    for (int s : {9, 10, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72, 100})
        size->addItem(QString::number(s));
    grid->addWidget(Label(1066), 0, 0);
    grid->addWidget(font, 0, 1);
    grid->addWidget(Label(1067), 0, 2);
    auto* sizeAndFaces = new QHBoxLayout;
    sizeAndFaces->setSpacing(4);
    sizeAndFaces->addWidget(size);
    const char* faces[3] = {"B", "U", "I"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = SmallButton(1052 + i, QString::fromLatin1(faces[i]));
        b->setCheckable(true);
        sizeAndFaces->addWidget(b);
    }
    sizeAndFaces->addStretch();
    grid->addLayout(sizeAndFaces, 0, 3);
    grid->addWidget(Label(1068), 1, 0);
    grid->addWidget(Picker(1005), 1, 1, Qt::AlignLeft);
    grid->addWidget(Label(1220), 1, 2);
    grid->addWidget(Combo(1050), 1, 3, Qt::AlignLeft);
    auto* styleColours = new QHBoxLayout;
    styleColours->setSpacing(4);
    for (int id : kStylePickers)
        styleColours->addWidget(Picker(id));
    styleColours->addStretch();
    // The style colours span columns 1 to 3 of row 2 and have no label of their own.
    grid->addLayout(styleColours, 2, 1, 1, 3);
    grid->addWidget(Label(1221), 3, 0);
    auto* effect = new QHBoxLayout;
    effect->setSpacing(4);
    effect->addWidget(Combo(1051), 1);
    effect->addWidget(Picker(1014));
    grid->addLayout(effect, 3, 1);
    grid->addWidget(Label(1463), 3, 2);
    auto* rotation = Combo(1462);
    // A rotation's index, 0 to 3, is what SetRotation receives and what Sync selects from
    // Controls().rotation.
    for (const char* r : {"0°", "90°", "180°", "270°"})
        rotation->addItem(QString::fromUtf8(r));
    grid->addWidget(rotation, 3, 3, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);

    // activated fires only on a user's choice, so the font Sync selects is not sent back.
    connect(font, &QComboBox::activated, this, [this, font](int) { m_logic->SetFontName(font->currentText()); });
    connect(size, &QComboBox::activated, this, [this, size](int) { m_logic->SetFontSizeText(size->currentText()); });
    // textEdited fires only on typing, so each keystroke passes the current text, and
    // setCurrentText from Sync sends nothing.
    connect(size->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { m_logic->SetFontSizeText(t); });
    connect(GetDlgItem<QPushButton>(this, 1052), &QPushButton::toggled, this,
            [this](bool on) { m_logic->SetBold(on); });
    connect(GetDlgItem<QPushButton>(this, 1053), &QPushButton::toggled, this,
            [this](bool on) { m_logic->SetUnderLine(on); });
    connect(GetDlgItem<QPushButton>(this, 1054), &QPushButton::toggled, this,
            [this](bool on) { m_logic->SetItalic(on); });
    auto* fontColour = GetDlgItem<CColorPicker>(this, 1005);
    connect(fontColour, &CColorPicker::colorPicked, this,
            [this, fontColour] { m_logic->SetFontColor(fontColour->GetColor()); });
    connect(GetDlgItem<QComboBox>(this, 1050), &QComboBox::activated, this,
            [this](int i) { m_logic->SetColorStyle(i); });
    for (int i = 0; i < 6; ++i) {
        auto* p = GetDlgItem<CColorPicker>(this, kStylePickers[i]);
        // i is captured by value, so picker 1010 (index 2) sets style colour 2.
        connect(p, &CColorPicker::colorPicked, this, [this, p, i] { m_logic->SetStyleColour(i, p->GetColor()); });
    }
    connect(GetDlgItem<QComboBox>(this, 1051), &QComboBox::activated, this,
            [this](int i) { m_logic->SetWordStyle(i); });
    auto* styleColour = GetDlgItem<CColorPicker>(this, 1014);
    connect(styleColour, &CColorPicker::colorPicked, this,
            [this, styleColour] { m_logic->SetStyleColor(styleColour->GetColor()); });
    connect(rotation, &QComboBox::activated, this, [this](int i) { m_logic->SetRotation(i); });

    for (int id : {1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128, 1129}) // video-segment row, never shown
        Label(id)->hide();
    // Texts come first: FillCombo fills the colour-style and word-style boxes that Sync then
    // selects an index in.
    ApplyTexts();
    Sync();
}

CFileAreaDialog::~CFileAreaDialog() = default;

void CFileAreaDialog::ApplyTexts()
{
    // Pairs of label control id and text key in the section.
    const int labels[][2] = {{1291, 1001}, {1066, 1002}, {1067, 1003}, {1068, 1004},
                             {1221, 1005}, {1220, 1006}, {1463, 1020}};
    for (const auto& l : labels)
        SetText(l[0], kSection, l[1]);
    for (const ItemButton& b : kItemButtons)
        if (QWidget* w = GetDlgItem(this, b.id))
            w->setToolTip(Text(kSection, b.tooltipKey));
    FillCombo(1051, kSection, 1101, 1106);
    FillCombo(1050, kSection, 1201, 1234);
}

void CFileAreaDialog::Sync()
{
    // Marks the rewrite so the currentRowChanged handler ignores it.
    m_syncing = true;
    const QSignalBlocker blockList(m_list);
    // Each row shows the item's name with the icon of its file's type, whose name the row keeps
    // as its data.
    const auto& rows = m_logic->Rows();
    // Each row's icon file is read once and used both for comparing and for building.
    std::vector<QString> icons(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        icons[i] = m_logic->RowIconFile(int(i));
    // The list is rebuilt only when the row count, a row's text or a row's icon file differs. For
    // example, three rows with the same names but one changed file type are rebuilt; identical
    // rows keep their items.
    bool same = m_list->count() == int(rows.size());
    for (int i = 0; same && i < m_list->count(); ++i)
        same = m_list->item(i)->text() == rows[size_t(i)] &&
            m_list->item(i)->data(kIconFileRole).toString() == icons[size_t(i)];
    if (!same) {
        m_list->clear();
        for (size_t i = 0; i < rows.size(); ++i) {
            auto* row = new QListWidgetItem(vx::FileTypeIcon(icons[i]), rows[i], m_list);
            row->setData(kIconFileRole, icons[i]);
            row->setData(kIconNameRole, vx::FileTypeIconName(icons[i]));
        }
    }
    // A selected row of -1 clears the list's current row, and only a real row is scrolled into
    // view.
    m_list->setCurrentRow(m_logic->SelectedRow());
    if (m_logic->SelectedRow() >= 0)
        m_list->scrollToItem(m_list->item(m_logic->SelectedRow()));

    const vx::FileAreaControls& c = m_logic->Controls();
    // Only attribute mode 1 shows the attribute controls. The list takes 88 pixels then, or 138
    // when they are hidden.
    const bool shown = c.attributeMode == 1;
    m_list->setFixedHeight(shown ? 88 : 138);
    for (int id : kAttributeControls)
        GetDlgItem(this, id)->setVisible(shown);
    // colourPickersShown counts pickers from the first. A value of 3 shows 1008, 1009 and 1010 and
    // hides the other three.
    for (int i = 0; i < 6; ++i)
        GetDlgItem(this, kStylePickers[i])->setVisible(shown && i < c.colourPickersShown);
    GetDlgItem(this, 1014)->setVisible(shown && c.styleColourShown);
    // The rotation box and its label share one flag.
    GetDlgItem(this, 1462)->setVisible(shown && c.rotationShown);
    GetDlgItem(this, 1463)->setVisible(shown && c.rotationShown);
    // Control values are written only while they are visible.
    if (shown) {
        auto* font = GetDlgItem<QComboBox>(this, 1056);
        const QSignalBlocker b1(font);
        SelectFontFace(font, c.fontName);
        auto* size = GetDlgItem<QComboBox>(this, 1057);
        const QSignalBlocker b2(size);
        // Equal text is left alone, so the edit is not reset while the user types a size.
        if (size->currentText() != c.fontSize)
            size->setCurrentText(c.fontSize);
        // Same order as the face buttons 1052 to 1054.
        const int flags[3] = {c.bold, c.underLine, c.italic};
        for (int i = 0; i < 3; ++i) {
            auto* b = GetDlgItem<QPushButton>(this, 1052 + i);
            const QSignalBlocker block(b);
            b->setChecked(flags[i]);
        }
        GetDlgItem<CColorPicker>(this, 1005)->SetColor(c.fontColor);
        SetComboIndex(GetDlgItem<QComboBox>(this, 1050), c.colorStyle);
        for (int i = 0; i < 6; ++i)
            GetDlgItem<CColorPicker>(this, kStylePickers[i])->SetColor(c.colours[i]);
        SetComboIndex(GetDlgItem<QComboBox>(this, 1051), c.wordStyle);
        GetDlgItem<CColorPicker>(this, 1014)->SetColor(c.styleColor);
        SetComboIndex(GetDlgItem<QComboBox>(this, 1462), c.rotation);
    }
    // Signal blockers are released after this, when they go out of scope at the end of the method.
    m_syncing = false;
}

void CFileAreaDialog::OnCommand(int command)
{
    // Commands other than the seven item commands are ignored.
    switch (command) {
    case 32945:
        m_logic->AddItem();
        break;
    case 32946:
        m_logic->EditItem();
        break;
    case 32947:
        m_logic->DeleteItem();
        break;
    case 32948:
        m_logic->ClearItems();
        break;
    case 32949:
        m_logic->MoveItemUp();
        break;
    case 32950:
        m_logic->MoveItemDown();
        break;
    case 32982:
        m_logic->ApplyToAll();
        break;
    default:
        break;
    }
}

void CFileAreaDialog::ShowItemMenu(const QPoint& pos)
{
    QMenu menu(this);
    for (const MenuEntry& e : kMenu) {
        // A zero command adds a separator instead of an action.
        if (!e.command) {
            menu.addSeparator();
            continue;
        }
        const int command = e.command;
        menu.addAction(Text(QStringLiteral("IDR_MENU_FILEAREA"), e.key), this, [this, command] { OnCommand(command); });
    }
    // The requested position is in viewport coordinates, so it is mapped from the viewport to the
    // screen.
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}

bool CFileAreaDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Delete removes the item, W moves it up and S moves it down. Returning true keeps the list
    // from also handling the key, for example in its keyboard search.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Delete:
            OnCommand(32947);
            return true;
        case Qt::Key_W:
            OnCommand(32949);
            return true;
        case Qt::Key_S:
            OnCommand(32950);
            return true;
        default:
            break;
        }
    }
    // Every other event goes through the base filter.
    return CPanelView::eventFilter(watched, event);
}
