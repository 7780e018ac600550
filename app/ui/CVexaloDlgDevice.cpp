// The main window and the device link: opening and closing the connection, the timers.
#include "app/ui/CVexaloDlg.h"

#include "app/MainGlobals.h"
#include "app/MainIds.h"
#include "app/ui/CMyToolBar.h"
#include "hardware/HardwareGlobals.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"

#include <QLabel>

namespace {
void* g_linkHandle = nullptr;
}

void* CVexaloDlg::DeviceHandle() const { return g_linkHandle; }

void CVexaloDlg::SetDeviceHandle(void* handle) { g_linkHandle = handle; }

void CVexaloDlg::OpenDeviceLink()
{
    SetDeviceHandle(m_parts.device.open(g_netName, 200));
}

void CVexaloDlg::CloseDeviceLink()
{
    if (void* h = DeviceHandle()) {
        if (m_parts.device.close)
            m_parts.device.close(h);
        SetDeviceHandle(nullptr);
    }
}

QString CVexaloDlg::SearchAdapterName() const { return {}; }

void CVexaloDlg::StartSchedule() {}

void CVexaloDlg::StopHeartbeat() {}

void CVexaloDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerStatus && !m_playing && m_statusText[1])
        m_statusText[1]->setText(FormatLangText(LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), 1017),
                                                g_screenParams.u8(vx::sp::kFps)));
}

void CVexaloDlg::OnTimedBrightness() {}

LRESULT CVexaloDlg::OnOtherMessage(UINT, WPARAM, LPARAM) { return 0; }
