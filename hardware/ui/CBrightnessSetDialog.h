// The global brightness dialog: a slider over byte 72 of g_screenParams whose accepted moves
// are pushed to the cards at once (at most one push per 100 ms), OK to store everything in the
// cards and save the current parameter file, Cancel (also Esc and the close box) to put the
// opening brightness back. The logic is BrightnessAdjust.
//
// A move dropped for coming too soon is applied when the 100 ms have passed, so that the
// brightness ends where the slider stands; OK takes the slider's position as well.
#pragma once

#include "hardware/BrightnessAdjust.h"

#include <QDialog>

class QLabel;
class QSlider;
class QTimer;

class CBrightnessSetDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 315,
        IDC_STATUS_BAR = 99,
        IDC_SLIDER = 1255,
        IDC_VALUE = 1256,
        IDC_OK = 1257,
        IDC_CANCEL = 1258,
        IDC_LABEL = 1289,
    };

    // `send` carries the device commands to the main window.
    explicit CBrightnessSetDialog(DeviceCommandSender send, QWidget* parent = nullptr);

    const BrightnessAdjust& Adjust() const { return m_adjust; }
    // Text of status-bar part 0 or 1.
    QString StatusText(int part) const;
    // A dropped move waits to be applied once its interval is over.
    bool MovePending() const;

    // A slider notification.
    void OnHScroll();
    void OnOK();
    void OnCancel();
    // Esc and the close box.
    void reject() override;

protected:
    // The tick count now (ms); tests set their own clock.
    virtual uint32_t Now() const;
    // Message boxes; tests record them instead.
    virtual void ShowMessage(const QString& text, const QString& caption, int flags);

private:
    void SaveFailed();

    BrightnessAdjust m_adjust;
    QSlider* m_slider;
    QLabel* m_value;
    QLabel* m_status[2];
    QTimer* m_pending; // applies a dropped move once the interval has passed
};
