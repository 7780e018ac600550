// The timed-brightness list: the schedule's entries with Add, Edit, Delete and Clear, the
// default brightness and the enable box. It edits g_brightnessSchedule, g_defaultBrightness and
// g_scheduleEnabled in place, at once; it has no OK or Cancel and is closed with the close box.
// Storing the schedule and restarting timer 101 are the caller's (EndScheduleEdit in
// app/MainTimers.h).
#pragma once

#include "hardware/ui/CAddBrightnessSetDialog.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QTableWidget;

class CTimerBrightnessSetDialog : public QDialog {
    Q_OBJECT
public:
    // Control ids.
    enum : int {
        IDC_LIST = 1398,
        IDC_ENABLE = 1355,
        IDC_DEFAULT_BRIGHTNESS = 1004,
        IDC_DEFAULT_LABEL = 1404,
        IDC_ADD = 1078,
        IDC_EDIT = 1079,
        IDC_DELETE = 1080,
        IDC_CLEAR = 1081,
    };

    explicit CTimerBrightnessSetDialog(QWidget* parent = nullptr);

public slots:
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnClear();

protected:
    // Runs the editor modally; true when it closed with OK. Tests drive the editor instead.
    virtual bool RunEditor(CAddBrightnessSetDialog& editor);
    // Shows a message with the caption "Led Vexalo"; tests record it instead.
    virtual void ShowMessage(const QString& text, int icon);

private:
    void OnDefaultBrightnessChanged();
    void SetRow(int row, const QStringList& texts, int firstColumn);
    int SelectedRow() const;

    QTableWidget* m_list;
    QCheckBox* m_enableCtrl;
    QLineEdit* m_defaultCtrl;
};
