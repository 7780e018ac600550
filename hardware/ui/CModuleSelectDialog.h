// The module library: the folders of module/ (named by number, shown by the texts of the
// language file), a search over every module, the description of the selected module, loading
// it into the live set-up (OK) and importing module files into module/999000/. The logic is
// ModuleLibrary.
#pragma once

#include "hardware/ModuleLibrary.h"
#include "hardware/ui/LibraryPrompts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

class CModuleSelectDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 381,
        IDC_SEARCH = 1004,
        IDC_CHIP = 1010,
        IDC_DECODER = 1011,
        IDC_COLOUR_ORDER = 1012,
        IDC_OE = 1013,
        IDC_DA = 1014,
        IDC_REMARKS = 1015,
        IDC_OK = 1078,
        IDC_CANCEL = 1079,
        IDC_IMPORT = 1080,
        IDC_LIST = 1428,
        IDC_GROUP = 1432,
        IDC_SPEC = 1455,
        IDC_MODEL = 1456,
        IDC_SIZE = 1457,
        IDC_HUB = 1458,
        IDC_WIRING_TYPE = 1459,
        IDC_SEARCH_LABEL = 1460,
        IDC_PATH = 1461,
    };

    explicit CModuleSelectDialog(LibraryPrompts prompts, QWidget* parent = nullptr);
    ~CModuleSelectDialog() override;

    const vx::ModuleLibrary& Library() const { return m_library; }

    // Handlers, also driven by the tests.
    void OnSearchChange();
    void OnDoubleClick(int row);
    void OnSelectionChange();
    // Loads the selected module and closes with OK; a module that cannot be loaded is reported.
    void OnOK();
    void OnImport();

private:
    void ShowEntries();
    void ClearDescription();
    void Message(int key);
    QString ModuleText(int key) const;

    LibraryPrompts m_prompts;
    vx::ModuleLibrary m_library;
    QListWidget* m_list;
    QLabel* m_path;
};
