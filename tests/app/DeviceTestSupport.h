// Shared set-up of the device command and timer tests: a Qt core application for the message
// layer, the English texts of the source tree, a receiver standing in for the screen-parameter
// dialog, and a live set-up with a 2 x 1 layout and a fake connection handle.
#pragma once

#include "tests/support/AppBootstrap.h"
#include "tests/support/FakeDeviceApi.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "tests/support/state/ProcessState.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

struct DeviceResult {
    QString text;
    LPARAM ok = -1;
    bool mutexFree = false;
};

class LiveSetUpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureCoreApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        ResetProcessState();
        AssignCardLayout(g_cardLayout, 2, 1, nullptr);
        g_cardLayout.cells[0].setNumber(1);
        g_cardLayout.cells[1].setNumber(2);
        g_controllerType = 2;
        g_deviceHandle = FakeHandle();
        g_screenParaWnd = CreateMessageWindow([this](HWND, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_DEVICE_RESULT)
                results.push_back({*reinterpret_cast<const QString*>(wp), lp, DeviceMutexFree()});
            return 0;
        });
    }
    void TearDown() override
    {
        DestroyMessageWindow(g_screenParaWnd);
        ResetProcessState();
        unsetenv("VEXALO_HOME");
    }
    static CWinpcap* FakeHandle() { return FakeDeviceApi::FakeHandle(); }
    static QString Text(int key) { return LoadLangText(g_langText, "DIALOG_VEXALO", key); }

    FakeDeviceApi api;
    std::vector<DeviceResult> results;
};
