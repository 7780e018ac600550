/*
 * Builds the brightness slider, the value label, the OK/Cancel row and a two-part status bar, with
 * the slider starting at m_adjust.Opening(). Every slider change, and every expiry of m_pending,
 * goes to OnHScroll, which asks m_adjust whether the move is accepted. A dropped move arms the
 * single-shot timer for the rest of the interval, and the timer calls OnHScroll again. OK first
 * applies any waiting move, then stores. Cancel stops the timer and restores. When the store or
 * restore fails, the dialog stays open with an error message.
 */
#include "hardware/ui/CBrightnessSetDialog.h"

#include "hardware/HardwareGlobals.h"
#include "hardware/ui/OkCancelRow.h"
#include "platform/ini/LangText.h"
#include "platform/sys/TickCount.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/MessageBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace {

constexpr char kSection[] = "DIALOG_BRIGHTNESSSET";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

} // namespace

CBrightnessSetDialog::CBrightnessSetDialog(DeviceCommandSender send, QWidget* parent)
    : QDialog(parent), m_adjust(std::move(send))
{
    setWindowTitle(Text(1001));
    auto* label = SetDlgCtrlId(new QLabel(Text(1002), this), IDC_LABEL);
    m_slider = SetDlgCtrlId(new QSlider(Qt::Horizontal, this), IDC_SLIDER);
    m_value = SetDlgCtrlId(new QLabel(this), IDC_VALUE);
    const OkCancelRow buttons = MakeOkCancelRow(this, IDC_OK, Text(1003), IDC_CANCEL, Text(1004));
    m_value->setMinimumWidth(30);

    // The status bar: part 0 ends 50 pixels from the left edge, part 1 takes the rest.
    auto* bar = SetDlgCtrlId(new QFrame(this), IDC_STATUS_BAR);
    bar->setFixedHeight(22);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < 2; ++i) {
        m_status[i] = new QLabel(bar);
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        row->addWidget(m_status[i], i);
    }
    m_status[0]->setMinimumWidth(50); // wider where its text needs it
    m_status[0]->setText(Text(1007));

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_slider, 0, 1);
    layout->addWidget(m_value, 0, 2);
    layout->addLayout(buttons.layout, 1, 0, 1, 3);
    layout->addWidget(bar, 2, 0, 1, 3);
    layout->setContentsMargins(9, 9, 9, 0);
    resize(360, 120);

    m_slider->setRange(0, 255);
    // The slider's 0..255 range matches the single byte the brightness occupies in the parameter
    // block.
    m_slider->setValue(m_adjust.Opening());
    m_value->setText(QString::number(m_adjust.Opening()));

    m_pending = new QTimer(this);
    m_pending->setSingleShot(true);
    connect(m_pending, &QTimer::timeout, this, &CBrightnessSetDialog::OnHScroll);
    connect(m_slider, &QSlider::valueChanged, this, &CBrightnessSetDialog::OnHScroll);
    connect(buttons.ok, &QPushButton::clicked, this, &CBrightnessSetDialog::OnOK);
    connect(buttons.cancel, &QPushButton::clicked, this, &CBrightnessSetDialog::OnCancel);
}

QString CBrightnessSetDialog::StatusText(int part) const
{
    // A part other than 0 or 1 gives an empty string.
    return part >= 0 && part < 2 ? m_status[part]->text() : QString();
}

uint32_t CBrightnessSetDialog::Now() const
{
    return uint32_t(GetTickCountMs());
}

void CBrightnessSetDialog::ShowMessage(const QString& text, const QString& caption, int flags)
{
    ShowMessageBox(this, text, caption, flags);
}

bool CBrightnessSetDialog::MovePending() const
{
    return m_pending->isActive();
}

void CBrightnessSetDialog::OnHScroll()
{
    const uint32_t now = Now();
    const BrightnessAdjust::Move move = m_adjust.OnMove(m_slider->value(), now);
    if (move == BrightnessAdjust::Move::Dropped) {
        // Apply the slider's position once the interval since the last accepted move is over.
        const uint32_t waited = now - g_brightnessMoveTick;
        m_pending->start(int(kBrightnessMoveIntervalMs - std::min(waited, kBrightnessMoveIntervalMs)) + 1);
        return;
    }
    // An accepted or unchanged move makes any waiting retry unnecessary.
    m_pending->stop();
    if (move == BrightnessAdjust::Move::Unchanged)
        return;
    // The label shows the value that actually went into g_screenParams, not the slider's raw
    // position.
    m_value->setText(QString::number(g_screenParams.u8(vx::sp::kBrightness)));
    // Status part 1 shows text 1009 when the move was pushed to the cards and text 1008 for any
    // other accepted move.
    m_status[1]->setText(Text(move == BrightnessAdjust::Move::Pushed ? 1009 : 1008));
}

void CBrightnessSetDialog::SaveFailed()
{
    ShowMessage(Text(1005), Text(1006), MB_OK | MB_ICONERROR);
}

void CBrightnessSetDialog::OnOK()
{
    // A move still waiting goes with the store.
    if (m_pending->isActive()) {
        m_pending->stop();
        // Set applies the slider's position directly, without the interval check, so Store
        // includes it.
        BrightnessAdjust::Set(m_slider->value());
        m_value->setText(QString::number(m_slider->value()));
    }
    if (!m_adjust.Store()) {
        SaveFailed();
        return;
    }
    QDialog::accept();
}

void CBrightnessSetDialog::OnCancel()
{
    m_pending->stop();
    if (!m_adjust.Restore()) {
        // The opening brightness is back; the controls show it while the dialog stays open.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(g_screenParams.u8(vx::sp::kBrightness));
        m_value->setText(QString::number(m_slider->value()));
        SaveFailed();
        return;
    }
    QDialog::reject();
}

void CBrightnessSetDialog::reject()
{
    // Esc and the close box go through OnCancel, so they restore the opening brightness too and
    // keep the dialog open when that fails.
    OnCancel();
}
