// The modal editor of a multi-line text item: its RTF document in an editor that looks like the
// LED screen (white on black, lines broken at the area's width as the pages break them), the
// character and paragraph formats of the selection, and the item's display settings (text
// effect, colour style, vertical centring, rotation), written into the item at once. The
// document is written on save, preview and close; preview asks the receiver to render the item.
#pragma once

#include "platform/gdi/Colorref.h"
#include "platform/win/WinTypes.h"
#include "program/Records.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class CMyToolBar;
class CColorPicker;

class CRtfEditDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 217,
        IDR_TOOLBAR = 218,
        IDC_RICHEDIT = 1175,
        IDC_NAME = 1005,
        IDC_FONT = 1050,
        IDC_SIZE = 1051,
        IDC_COLOR = 1177,
        IDC_LINE_SPACING = 1004,
        IDC_LINE_SPIN = 1176,
        IDC_CHAR_SPACING = 1006,
        IDC_CHAR_SPIN = 1178,
        IDC_EFFECT = 1055,
        IDC_EFFECT_COLOR = 1223,
        IDC_COLOR_STYLE = 1054,
        IDC_COLOR1 = 1225,
        IDC_VERTICAL = 1354,
        IDC_ROTATION = 1482,
        IDC_PREVIEW = 1078,
    };
    // Commands of the toolbar and the menus.
    enum : UINT {
        ID_OPEN = 32819,
        ID_SAVE = 32820,
        ID_SAVE_AS = 32821,
        ID_COPY = 32822,
        ID_CUT = 32823,
        ID_PASTE = 32824,
        ID_SELECT_ALL = 32825,
        ID_DELETE = 32827,
        ID_UNDO = 32828,
        ID_BOLD = 32829,
        ID_ITALIC = 32830,
        ID_UNDERLINE = 32831,
        ID_ALIGN_LEFT = 32832,
        ID_ALIGN_CENTER = 32833,
        ID_ALIGN_RIGHT = 32834,
        ID_PREVIEW = 32983,
        ID_MENU_OPEN = 32849,
        ID_MENU_SAVE = 32851,
        ID_MENU_SAVE_AS = 32852,
        ID_MENU_EXIT = 32853,
        ID_MENU_COPY = 32854,
        ID_MENU_CUT = 32855,
        ID_MENU_UNDO = 32856,
        ID_MENU_PASTE = 32857,
        ID_MENU_DELETE = 32858,
        ID_MENU_SELECT_ALL = 32859,
    };

    explicit CRtfEditDialog(QWidget* parent = nullptr);
    ~CRtfEditDialog() override;

    // Before the dialog runs: the document, the item edited in place, its name, the area size
    // (128 x 128 until set) and the window that receives WM_ITEM_EDITED on preview.
    void SetItem(const QString& rtfPath, vx::MultiTextItem* item, const QString& name, int width, int height,
                 HWND receiver);

    QString RtfPath;
    QString ItemName;
    int AreaWidth = 128;
    int AreaHeight = 128;
    vx::MultiTextItem* EditedItem = nullptr;
    HWND ReceiverWnd = nullptr;

    // Toolbar and menu commands (the window's WM_COMMAND).
    void OnCommand(UINT id);

    QTextEdit* Editor() const { return m_edit; }
    CMyToolBar* ToolBar() const { return m_toolBar; }
    // The width at which the editor breaks lines: the area's (turned) width + 4.
    int WrapWidth() const;
    // True while the document could not be read: closing and preview then leave its file alone.
    bool LoadFailed() const { return m_loadFailed; }

public slots:
    // Enter in the name box and the OK command: the document is written, then the dialog ends.
    void accept() override;
    // Escape, the close box and Exit: the document is written, then the dialog ends.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    // File dialogs and error messages; tests answer them instead.
    virtual QString AskOpenPath();
    virtual QString AskSavePath();
    virtual void ShowError(const QString& text);

private:
    void BuildControls();
    void BuildToolBar();
    void BuildMenus();
    void Load(const QString& path);
    bool SaveTo(const QString& path);
    void SaveOnClose();
    // Writes the document (unless it could not be read) and ends the dialog with `result`.
    void Close(int result);
    void ApplyWrapWidth();
    void MergeFormat(const QTextCharFormat& f);
    void OnSelectionChanged();
    void SetAlignment(Qt::Alignment a);
    // Shows a spacing value clamped to 0..256 in its edit and spin box; returns it.
    int ShowSpacingValue(QLineEdit* edit, QSpinBox* spin, int value);
    void ApplyLineSpacing(int value);
    void ApplyCharSpacing(int value);
    void UpdateColorButtons();
    void Preview();
    QString Text(int key) const;

    HWND m_hwnd = nullptr;
    QTextEdit* m_edit = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
    CColorPicker* m_color = nullptr;
    QLineEdit* m_lineSpacing = nullptr;
    QSpinBox* m_lineSpin = nullptr;
    QLineEdit* m_charSpacing = nullptr;
    QSpinBox* m_charSpin = nullptr;
    QComboBox* m_effect = nullptr;
    CColorPicker* m_effectColor = nullptr;
    QComboBox* m_colorStyle = nullptr;
    CColorPicker* m_colors[6] = {};
    QCheckBox* m_vertical = nullptr;
    QComboBox* m_rotation = nullptr;
    CMyToolBar* m_toolBar = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_contextMenu = nullptr;
    bool m_loadFailed = false;
    bool m_updating = false;
    bool m_closing = false;
};

// The toolbar resource of the editor (218), registered once.
void RegisterRtfEditToolBar();
