// The chip register editor: the five timing values and the four register groups of a copy of
// the parameter block, edited by hand. The caller fills Params() before running the dialog and,
// after OK, calls StoreRegisters to write the values into g_screenParams. Enter and Esc do
// nothing; Cancel and the close box end it with cancel. The logic is ChipRegisterEdit.
#pragma once

#include "hardware/ChipRegisterEdit.h"
#include "platform/wire/ScreenParams.h"

#include <QDialog>

class CRegisterSetDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 390,
        IDC_OK = 1078,
        IDC_CANCEL = 1079,
        IDC_DATA_LATCH = 1474,
        IDC_GLOBAL_LATCH = 1475,
        IDC_COMMAND_ENABLE = 1476,
        IDC_OUTPUT_ENABLE = 1477,
        IDC_SCAN_CYCLE = 1478,
    };
    // Per group: box, check, enable byte edit, then red high, low, green high, low, blue high, low.
    static constexpr int kGroupIds[4][9] = {
        {1479, 1355, 1480, 1482, 1483, 1487, 1488, 1490, 1491},
        {1492, 1356, 1493, 1495, 1496, 1500, 1501, 1503, 1504},
        {1505, 1357, 1506, 1508, 1509, 1513, 1514, 1516, 1517},
        {1518, 1358, 1519, 1521, 1522, 1526, 1527, 1529, 1530},
    };

    explicit CRegisterSetDialog(QWidget* parent = nullptr);

    // The parameter copy the dialog opens with; fill it before exec().
    ScreenParams& Params() { return m_params; }
    const ChipRegisterValues& Values() const { return m_values; }

    // Writes the values of the last pull (OK) into g_screenParams.
    void StoreRegisters();

    // Check box of group 0..3 clicked.
    void OnCheck(int group);
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Pull();
    void PushToControls();
    void EnableGroup(int group, bool enable);

    ScreenParams m_params{};
    ChipRegisterValues m_values;
    bool m_filled = false;
};
