/*
 * The settings page edits m_page, a SoftSetPage loaded from g_softwareSettings. ShowValues fills
 * every control from m_page, including the background box's entries. A click on any check box or
 * radio button runs CommitControls, which copies all controls back into m_page. A choice in the
 * background box goes through OnBackgroundSelChange instead. It lets the page decide on the new
 * index, possibly asking for a picture through pickPicture, and then shows the page's values
 * again.
 */
#include "app/ui/CSetPage1Dialog.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/FileDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

constexpr char kSection[] = "DIALOG_SETPAGE1";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

} // namespace

CSetPage1Dialog::CSetPage1Dialog(QWidget* parent) : QWidget(parent)
{
    // SetDlgCtrlId gives each control its dialog id, so code can find it by id.
    m_autoRun = SetDlgCtrlId(new QCheckBox(Text(1001), this), IDC_AUTORUN);
    m_startPlay = SetDlgCtrlId(new QCheckBox(Text(1011), this), IDC_START_PLAY);
    m_startMin = SetDlgCtrlId(new QCheckBox(Text(1012), this), IDC_START_MIN);
    m_startHidePreview = SetDlgCtrlId(new QCheckBox(Text(1013), this), IDC_START_HIDE_PREVIEW);
    m_showMouse = SetDlgCtrlId(new QCheckBox(Text(1002), this), IDC_SHOW_MOUSE);
    m_showAreaBorder = SetDlgCtrlId(new QCheckBox(Text(1003), this), IDC_SHOW_AREA_BORDER);
    m_showMirrorMouse = SetDlgCtrlId(new QCheckBox(Text(1014), this), IDC_SHOW_MIRROR_MOUSE);
    auto* videoLabel = SetDlgCtrlId(new QLabel(Text(1004), this), IDC_VIDEO_LABEL);
    m_videoQuality = SetDlgCtrlId(new QRadioButton(Text(1006), this), IDC_VIDEO_QUALITY);
    m_videoSpeed = SetDlgCtrlId(new QRadioButton(Text(1005), this), IDC_VIDEO_SPEED);
    auto* backLabel = SetDlgCtrlId(new QLabel(Text(1007), this), IDC_BACKGROUND_LABEL);
    m_background = SetDlgCtrlId(new QComboBox(this), IDC_BACKGROUND);
    m_background->setMinimumContentsLength(24);
    m_background->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The group keeps the two radio buttons exclusive; ids 0 and 1 match the VideoEffect values
    // they stand for.
    auto* video = new QButtonGroup(this);
    video->addButton(m_videoQuality, 0);
    video->addButton(m_videoSpeed, 1);

    auto* layout = new QGridLayout(this);
    int row = 0;
    for (QCheckBox* box :
         {m_autoRun, m_startPlay, m_startMin, m_startHidePreview, m_showMouse, m_showAreaBorder, m_showMirrorMouse})
        layout->addWidget(box, row++, 0, 1, 3);
    layout->addWidget(videoLabel, row, 0);
    layout->addWidget(m_videoQuality, row, 1);
    layout->addWidget(m_videoSpeed, row++, 2);
    layout->addWidget(backLabel, row, 0);
    layout->addWidget(m_background, row++, 1, 1, 2);
    // A stretching empty row below the controls keeps them at the top.
    layout->setRowStretch(row, 1);

    // The default picker opens a file dialog for pictures; tests can replace it before a choice is
    // made.
    pickPicture = [](QWidget* owner) {
        return vx::ChooseFileToOpen(owner, QStringLiteral("Picture Files(*.bmp *.jpg *.jpeg *.gif *.png)"));
    };

    // Values must be loaded before ShowValues, and ShowValues runs before the signals are
    // connected.
    m_page.Load(g_softwareSettings, Text(1008), Text(1009), Text(1010));
    ShowValues();

    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{m_autoRun, m_startPlay, m_startMin, m_startHidePreview, m_showMouse,
                                                 m_showAreaBorder, m_showMirrorMouse, m_videoQuality, m_videoSpeed})
        connect(b, &QAbstractButton::clicked, this, &CSetPage1Dialog::CommitControls);
    // activated fires only on a user choice, including picking the entry already selected.
    connect(m_background, &QComboBox::activated, this, &CSetPage1Dialog::OnBackgroundSelChange);
}

void CSetPage1Dialog::CommitControls()
{
    m_page.IsAutoRun = m_autoRun->isChecked() ? 1 : 0;
    m_page.StartPlay = m_startPlay->isChecked() ? 1 : 0;
    m_page.StartMin = m_startMin->isChecked() ? 1 : 0;
    m_page.StartHidePreview = m_startHidePreview->isChecked() ? 1 : 0;
    m_page.IsShowMouse = m_showMouse->isChecked() ? 1 : 0;
    m_page.IsShowAreaChangeBorder = m_showAreaBorder->isChecked() ? 1 : 0;
    m_page.IsShowMirrorAreaMouse = m_showMirrorMouse->isChecked() ? 1 : 0;
    // No radio button checked reads -1, as an unset radio group does.
    m_page.VideoEffect = m_videoQuality->isChecked() ? 0 : m_videoSpeed->isChecked() ? 1 : -1;
    // An empty box reads -1.
    m_page.SendProgramBackIndex = m_background->currentIndex();
}

void CSetPage1Dialog::OnBackgroundSelChange(int index)
{
    // CommitControls would store the box's new index. The old index is put back so the page can
    // compare it with index itself.
    const int before = m_page.SendProgramBackIndex;
    CommitControls();
    // The choice is judged against the values before it: a cancelled pick goes back to them.
    m_page.SendProgramBackIndex = before;
    // Without a picker the callback returns an empty string, which counts as a cancelled pick.
    m_page.OnBackgroundSelChange(index, [this] { return pickPicture ? pickPicture(this) : QString(); });
    ShowValues();
}

void CSetPage1Dialog::ShowValues()
{
    m_autoRun->setChecked(m_page.IsAutoRun != 0);
    m_startPlay->setChecked(m_page.StartPlay != 0);
    m_startMin->setChecked(m_page.StartMin != 0);
    m_startHidePreview->setChecked(m_page.StartHidePreview != 0);
    m_showMouse->setChecked(m_page.IsShowMouse != 0);
    m_showAreaBorder->setChecked(m_page.IsShowAreaChangeBorder != 0);
    m_showMirrorMouse->setChecked(m_page.IsShowMirrorAreaMouse != 0);
    m_videoQuality->setChecked(m_page.VideoEffect == 0);
    m_videoSpeed->setChecked(m_page.VideoEffect == 1);
    // The blocker stops the box's signals while it is rebuilt and reselected; it lifts when the
    // function returns.
    const QSignalBlocker block(m_background);
    m_background->clear();
    // The entries are rebuilt each time, since the page's choice can change them.
    m_background->addItems(m_page.entries);
    m_background->setCurrentIndex(m_page.SendProgramBackIndex);
}
