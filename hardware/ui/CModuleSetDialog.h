// The module page of the smart set-up wizard (its first step): what the operator knows of the
// LED module. Every control writes its value into g_screenParams at once and most push it to
// the cards; the logic is ModulePage. What is left unknown decides the wizard's test steps.
#pragma once

#include "hardware/ModulePage.h"
#include "hardware/SmartSetSteps.h"
#include "hardware/ui/SmartSetPages.h"

#include <QWidget>

class CRegisterSetDialog;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QSlider;
class QSpinBox;
class QTimer;

class CModuleSetDialog : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDD = 193,
        IDC_HEIGHT = 1005,
        IDC_REGISTER = 1079,
        IDC_CHOOSE_WIRING = 1078,
        IDC_SCAN = 1109,
        IDC_CASCADE = 1110,
        IDC_HEIGHT_UNKNOWN = 1111,
        IDC_CHIP = 1144,
        IDC_OE = 1145,
        IDC_DA = 1146,
        IDC_WIDTH = 1147,
        IDC_EXTRACTION = 1149,
        IDC_DECODER = 1150,
        IDC_REGULAR_WIRING = 1215,
        IDC_WIRING_NAME = 1216,
        IDC_GAIN = 1466,
        IDC_GAIN_LABEL = 1467,
        IDC_GAIN_VALUE = 1468,
    };

    CModuleSetDialog(SmartSetPageLinks links, QWidget* parent = nullptr);

    // Sets the control states by chip and fills every control from g_screenParams (at creation
    // and when the wizard comes back to this step).
    void FillModulePage();
    // What the wizard reads when this step is left.
    vx::ModuleKnowledge Knowledge() const;
    unsigned ModuleWidth() const;
    unsigned GroupHeight() const;

    // Handlers, also driven by the tests.
    void OnChipChange();
    void OnDecoderChange();
    void OnPolarityChange(int list);
    void OnWidthChange();
    void OnHeightChange();
    void OnExtractionChange();
    void OnScanChange();
    void OnHeightUnknown();
    void OnRegularWiring();
    // The choose button: after a wiring is chosen the page shows it and the module it sets.
    void OnChooseWiring();
    void OnCascadeChange();
    void OnGainMoved();
    // The register button (and choosing a custom chip): the chip register editor on a copy of
    // the block; after OK its registers go into g_screenParams and are pushed.
    void OnRegister();

protected:
    // Enter and Esc do nothing on the page.
    void keyPressEvent(QKeyEvent* event) override;
    // Runs the register editor modally; true when it closed with OK. Tests answer instead.
    virtual bool RunRegisterEditor(CRegisterSetDialog& editor);
    // Message boxes; tests record them instead.
    virtual void ShowMessage(const QString& text, const QString& caption, int flags);

private:
    void Push(int code, int lParam = 0);
    void SetChipStates(int chip);
    void SetWiringStates();
    void FillScanList(int chip);
    void ShowGain();
    // Loads the SM16188 preset into the block and the wiring table; false (after its message)
    // when the preset file is missing or not valid.
    bool LoadPreset();
    // Shows the module values of the block in the lists and boxes.
    void ShowModuleValues();

    SmartSetPageLinks m_links;
    // The block as the page found it: a chip change puts its grey-scale bits back.
    ScreenParams m_paramsCopy;
    QTimer* m_gainTimer;
};
