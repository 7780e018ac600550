// Shared set-up of the screen-parameter tests: a program folder of their own with the source
// tree's texts, the recording device fake, and links that record every message the logic sends
// to the main window, the output window and the screen-parameter dialog, and every message box.
#pragma once

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamDialogLinks.h"
#include "hardware/ScreenParamDialogState.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/FakeDeviceApi.h"
#include "tests/support/state/ProcessState.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <memory>
#include <vector>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// One recorded call through a link. For WM_DEVICE_RESULT the text wParam points at is copied in,
// and operator== compares it along with the raw wParam, so two results match only when both the
// pointer and the text agree.
struct SentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    QString text; // WM_DEVICE_RESULT's text
    bool operator==(const SentMessage& o) const
    {
        return message == o.message && wParam == o.wParam && lParam == o.lParam && text == o.text;
    }
};

class ScreenParaTest : public ::testing::Test {
protected:
    // The core application is made once for the whole suite, before any test's SetUp.
    static void SetUpTestSuite() { EnsureCoreApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        m_home = std::make_unique<TestProgramHome>();
        ResetProcessState();
        // The controller globals are set after ResetProcessState, so the reset that comes before
        // them cannot undo them.
        g_controllerType = 5;
        g_controllerMemory = 5;
        links.api = &api;
        // Answers with mainResult, 1 unless a test sets it beforehand, so a test can choose what
        // the logic hears back from the main window.
        links.toMain = [this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
            toMain.push_back({m, w, l, {}});
            return mainResult;
        };
        links.toOutput = [this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
            toOutput.push_back({m, w, l, {}});
            return 0;
        };
        links.toScreenPara = [this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // Only WM_DEVICE_RESULT has its wParam read as a pointer to a QString; every other
            // message records an empty text.
            toScreenPara.push_back({m, w, l, m == WM_DEVICE_RESULT ? *reinterpret_cast<const QString*>(w) : QString()});
            return 0;
        };
        // Records each box as "text|caption|flags", the same shape Box builds, and always answers
        // IDOK.
        links.message = [this](const QString& text, const QString& caption, int flags) {
            messages << text + "|" + caption + "|" + QString::number(flags);
            return IDOK;
        };
        // Waits and sleeps return at once, so the logic under test never pauses.
        links.waitWithMessages = [](unsigned) {};
        links.sleep = [](unsigned) {};
    }
    void TearDown() override
    {
        // The process state is reset before the program folder is removed.
        ResetProcessState();
        m_home.reset();
    }
    static QString Text(const char* section, int key) { return LoadLangText(g_langText, section, key); }
    static QString Box(const char* section, int key, const QString& caption, int flags)
    {
        return Text(section, key) + "|" + caption + "|" + QString::number(flags);
    }
    // Config and SetConfig read and write whole integers through kSettingFile.
    static int Config(const char* section, const char* key) { return ReadIniInt(section, key, kSettingFile); }
    static void SetConfig(const char* section, const char* key, int value)
    {
        WriteIniInt(section, key, value, kSettingFile);
    }
    // Names of the device calls made, without the search's heartbeats.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> names;
        // Only "SendHeartBeat" is dropped; the other names keep their order and duplicates.
        for (const std::string& n : api.Names())
            if (n != "SendHeartBeat")
                names.push_back(n);
        return names;
    }

    std::unique_ptr<TestProgramHome> m_home;
    FakeDeviceApi api;
    ScreenParaLinks links;
    LRESULT mainResult = 1;
    std::vector<SentMessage> toMain, toOutput, toScreenPara;
    QStringList messages;
};
