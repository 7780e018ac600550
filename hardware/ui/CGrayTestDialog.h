// The grey test: the whole screen in one channel (red, green, blue or grey) at the slider's
// level, which the automatic mode steps every 100 ms. Its logic is vx::GrayTest.
#pragma once

#include "hardware/ui/CTestPatternDialog.h"

class QCheckBox;
class QLabel;
class QSlider;

class CGrayTestDialog : public CTestPatternDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 280,
        IDC_RED = 1187,
        IDC_LEVEL = 1188,
        IDC_LEVEL_NUMBER = 1189,
        IDC_GREEN = 1190,
        IDC_BLUE = 1191,
        IDC_GREY = 1192,
        IDC_AUTOMATIC = 1193,
        IDC_RETURN = 1079,
    };

    // `output`: the output window (g_previewWnd).
    explicit CGrayTestDialog(HWND output, QWidget* parent = nullptr);

    const ColourTestParams& Params() const { return m_test.Params(); }

private:
    // The slider handler: the level follows the slider and is sent.
    void OnHScroll();
    void OnChannel(int index);
    void OnTimer(int id) override;
    void ShowChannels();

    vx::GrayTest m_test{*this};
    QPushButton* m_channels[4] = {};
    QSlider* m_slider = nullptr;
    QLabel* m_number = nullptr;
    QCheckBox* m_automatic = nullptr;
};
