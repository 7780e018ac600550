// The one page of the software settings dialog: start-up, mouse and frame display, video
// quality and the background while sending. It edits a copy of g_softwareSettings (SoftSetPage);
// the dialog's Save hands the copy back.
#pragma once

#include "app/SoftSetPage.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QRadioButton;

class CSetPage1Dialog : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDD = 310,
        IDC_BACKGROUND = 1050,
        IDC_AUTORUN = 1249,
        IDC_SHOW_MOUSE = 1250,
        IDC_SHOW_AREA_BORDER = 1251,
        IDC_START_PLAY = 1252,
        IDC_START_MIN = 1253,
        IDC_START_HIDE_PREVIEW = 1254,
        IDC_SHOW_MIRROR_MOUSE = 1255,
        IDC_VIDEO_QUALITY = 1351,
        IDC_VIDEO_SPEED = 1352,
        IDC_VIDEO_LABEL = 1353,
        IDC_BACKGROUND_LABEL = 1354,
    };

    explicit CSetPage1Dialog(QWidget* parent = nullptr);

    // The values as last taken from the controls.
    const SoftSetPage& Values() const { return m_page; }

    // Asks for the background picture; empty when cancelled. Tests answer instead.
    std::function<QString(QWidget* parent)> pickPicture;

    // Takes the values of all controls into the page's values and does nothing else; bound to
    // the clicks of the check boxes and radio buttons.
    void CommitControls();
    // The user chose entry `index` of the background box.
    void OnBackgroundSelChange(int index);

private:
    // Shows the values in the controls; the box's entries and selection follow them.
    void ShowValues();

    SoftSetPage m_page;
    QCheckBox* m_autoRun;
    QCheckBox* m_startPlay;
    QCheckBox* m_startMin;
    QCheckBox* m_startHidePreview;
    QCheckBox* m_showMouse;
    QCheckBox* m_showAreaBorder;
    QCheckBox* m_showMirrorMouse;
    QRadioButton* m_videoQuality;
    QRadioButton* m_videoSpeed;
    QComboBox* m_background;
};
