// The wiring chooser: the numbered preset wirings by scan, the user's wirings and the two
// series, loading the chosen one into the live set-up (OK), and importing and exporting the
// user's wirings. The logic is WiringLibrary.
#pragma once

#include "hardware/WiringLibrary.h"
#include "hardware/ui/LibraryPrompts.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QListWidget;

class CRuleZXDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 285,
        IDC_OK = 1078,
        IDC_CANCEL = 1079,
        IDC_IMPORT = 1080,
        IDC_EXPORT = 1349,
        IDC_LIST = 1214,
        IDC_STATIC = 1209, // the first radio button; see RadioId
    };
    // The radio button of a category (vx::WiringCategory).
    static int RadioId(int category);

    explicit CRuleZXDialog(LibraryPrompts prompts, QWidget* parent = nullptr);

    int Category() const { return m_category; }
    const std::vector<vx::WiringListEntry>& Entries() const { return m_entries; }

    // Handlers, also driven by the tests.
    void OnCategory(int category);
    // Loads the selected wiring and closes with OK; a wiring that cannot be loaded is reported.
    void OnOK();
    void OnImport();
    void OnExport();

private:
    void Fill();
    void Message(int key);

    LibraryPrompts m_prompts;
    vx::WiringLists m_lists;
    int m_category = vx::kWiringStatic;
    std::vector<vx::WiringListEntry> m_entries;
    QListWidget* m_list;
    QButtonGroup* m_radios;
};
