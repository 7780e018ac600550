// The wiring editor, the smart set-up wizard's last page. The cards get an identity wiring and
// the output window lights the module's data positions one after another; the operator clicks,
// on a grid standing for one module, where each lit point shows, then numbers the rows. The
// result becomes g_wiringTable, and can be exported to a wiring file or saved as a user wiring.
// The logic is WiringTrace.
#pragma once

#include "hardware/TestPatterns.h"
#include "hardware/WiringTrace.h"
#include "hardware/ui/LibraryPrompts.h"
#include "hardware/ui/SmartSetPages.h"

#include <QWidget>

#include <vector>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QShowEvent;
namespace vx {
class CGridCtrl;
}

class CRoverodSetDialog : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDD = 201,
        IDC_WIDTH = 1004,
        IDC_HEIGHT = 1005,
        IDC_EXTRACTION = 1006,
        IDC_ROW_EXTRACTION = 1007,
        IDC_SCAN_LINES = 1008, // hidden
        IDC_BAND = 1009,       // hidden: the scan band height N
        IDC_NEXT_NUMBER = 1010,
        IDC_SCAN = 1011,
        IDC_SAVE = 1078,
        IDC_EXPORT = 1081,
        IDC_GRID = 1167,
        IDC_RESET = 1168,
        IDC_BACK = 1169,
        IDC_SKIP = 1170,
        IDC_GROUP = 1348,
    };

    CRoverodSetDialog(SmartSetPageLinks links, LibraryPrompts prompts, QWidget* parent = nullptr);

    // Prepares the page for the module the wizard has set up (bytes 239, 238, 242 and 9): the
    // block pushed, the trace reset, the identity table in the cards and the point pattern up.
    void InitWiringPage(int height, int width, int extraction, int scanLines);
    // g_cardLayout between the module data width and the module pixel width, under
    // g_deviceMutex.
    static void CardLayoutToPixelWidths();
    static void CardLayoutToDataWidths();

    const vx::WiringTrace& Trace() const { return m_trace; }
    const PointTestParams& TestParams() const { return m_params; }
    vx::CGridCtrl* Grid() const { return m_grid; }

    // Handlers, also driven by the tests. OnGridInput runs a step at the grid's focus cell.
    void OnGridInput();
    void OnReset();
    void OnBack();
    void OnSkip();
    void OnExport();
    void OnSave();

protected:
    // Enter and Esc neither close the wizard nor press a button.
    void keyPressEvent(QKeyEvent* event) override;
    // The grid's left-button releases and every key press and release, before the grid moves
    // its focus cell: a key release after an arrow key numbers the cell the focus moved to.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Runs the name prompt; false when cancelled. Tests answer instead.
    virtual bool AskWiringName(QString& name);

private:
    void Apply(vx::WiringTrace::Outcome outcome);
    void PaintGrid();
    // Grows the window the page is in until the whole grid shows, as far as the screen allows.
    void GiveGridRoom();
    void SendPattern();
    void ShowNextNumber();
    void Push(int code, const std::vector<uint8_t>* table = nullptr);
    void EnableResults(bool enabled);
    int Message(const QString& text, const QString& caption, int flags);

    SmartSetPageLinks m_links;
    LibraryPrompts m_prompts;
    vx::WiringTrace m_trace;
    PointTestParams m_params;
    std::vector<uint8_t> m_pushedTable; // the table in the cards while the trace runs
    vx::CGridCtrl* m_grid;
};

// The page as the wizard hosts it at its last step.
SmartSetPageFactory WiringPageFactory(LibraryPrompts prompts);
