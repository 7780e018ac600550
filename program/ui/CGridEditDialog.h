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

    vx::CGridCtrl* Grid() const { return grid_; }
    CMyToolBar* ToolBar() const { return toolBar_; }
    const QString& TablePath() const { return tablePath_; }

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

    vx::GridItem* item_;
    int areaWidth_, areaHeight_;
    HWND notify_;
    QString tablePath_;
    HWND hwnd_ = nullptr;
    // True while the item's own table file could not be read and the grid has not been changed
    // since: closing then leaves the file alone.
    bool keepUnreadable_ = false;
    bool updating_ = false;

    CMyToolBar* toolBar_ = nullptr;
    vx::CGridCtrl* grid_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* rowHeight_ = nullptr;
    QLineEdit* columnWidth_ = nullptr;
    QComboBox* lineWidth_ = nullptr;
    QComboBox* face_ = nullptr;
    QComboBox* size_ = nullptr;
    QToolButton* bold_ = nullptr;
    QToolButton* italic_ = nullptr;
    QToolButton* underline_ = nullptr;
    QToolButton* left_ = nullptr;
    QToolButton* centre_ = nullptr;
    QToolButton* right_ = nullptr;
    QToolButton* top_ = nullptr;
    QToolButton* middle_ = nullptr;
    CColorPicker* textColor_ = nullptr;
    CColorPicker* backColor_ = nullptr;
    CColorPicker* lineColor_ = nullptr;
};
