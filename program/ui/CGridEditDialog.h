// The table editor: a grid item's table in a grid, a toolbar of table commands and a row of
// formatting controls. Closing it saves the table to the item's table file.
#pragma once

#include "platform/grid/CellRange.h"
#include "platform/win/WinTypes.h"
#include "program/ProgramFolder.h"
#include "program/Records.h"

#include <QDialog>

#include <functional>

class CColorPicker;
class CMyToolBar;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace vx {
class CGridCtrl;
}

// The toolbar resource of the editor and its commands.
inline constexpr int kGridEditToolBarResource = 344;
namespace gridcmd {
inline constexpr UINT kNew = 32995, kOpen = 32996, kSaveAs = 32997, kInsertRow = 32998, kInsertColumn = 32999,
                      kDeleteRows = 33000, kDeleteColumns = 33001, kMerge = 33002, kSplit = 33003, kSave = 33008;
}

class CGridEditDialog : public QDialog {
public:
    // `item` is edited in place (its name and line colour); `notify` receives WM_ITEM_EDITED
    // after Save. The table file is UserData/<Guid>.qng of `folder`.
    CGridEditDialog(vx::GridItem* item, int areaWidth, int areaHeight, HWND notify,
                    const vx::ProgramFolder& folder = vx::ProgramFolder(), QWidget* parent = nullptr);
    ~CGridEditDialog() override;

    // Runs a toolbar command.
    void OnCommand(UINT command);

    vx::CGridCtrl* Grid() const { return m_grid; }
    CMyToolBar* ToolBar() const { return m_toolBar; }
    const QString& TablePath() const { return m_tablePath; }

    // Where the commands ask the user: the file to open, the name to save as, the size of a new
    // table (false for Cancel). The defaults show the dialogs.
    std::function<QString()> chooseOpenPath;
    std::function<QString()> chooseSavePath;
    std::function<bool(int& rows, int& columns)> askNewTableSize;

    // Enter does nothing; closing saves.
    void accept() override {}
    void reject() override;

private:
    void BuildControls();
    void ApplyTexts();
    void LoadOwnTable();
    void ShowFocusCellFormat();
    vx::CellRange Selection() const;
    bool SaveTo(const QString& path);
    void SaveAndReload();
    void Report(int textKey);
    void OnAlign(QToolButton* clicked);

    vx::GridItem* m_item;
    int m_areaWidth, m_areaHeight;
    HWND m_notify;
    QString m_tablePath;
    HWND m_hwnd = nullptr;
    // True while the item's own table file could not be read and the grid has not been changed
    // since: closing then leaves the file alone.
    bool m_keepUnreadable = false;
    bool m_updating = false;

    CMyToolBar* m_toolBar = nullptr;
    vx::CGridCtrl* m_grid = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_rowHeight = nullptr;
    QLineEdit* m_columnWidth = nullptr;
    QComboBox* m_lineWidth = nullptr;
    QComboBox* m_face = nullptr;
    QComboBox* m_size = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QToolButton* m_left = nullptr;
    QToolButton* m_centre = nullptr;
    QToolButton* m_right = nullptr;
    QToolButton* m_top = nullptr;
    QToolButton* m_middle = nullptr;
    CColorPicker* m_textColor = nullptr;
    CColorPicker* m_backColor = nullptr;
    CColorPicker* m_lineColor = nullptr;
};
