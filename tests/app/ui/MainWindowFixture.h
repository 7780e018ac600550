// A main window on a fresh program folder with recording stand-ins for the output window, the
// editor panels, the dialogs, the device link and the user's answers.
#pragma once

#include "hardware/DeviceGlobals.h"
#include "app/MainIds.h"
#include "hardware/OutputWindowMessages.h"
#include "program/PanelMessages.h"
#include "program/SoftwareSettings.h"
#include "app/ui/CVexaloDlg.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/FakeDeviceApi.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

// Every message a stand-in window received, in order.
struct MessageLog {
    // Each message the window procedure received, in arrival order, including its handle, wParam
    // and lParam; tests read it through Count and Has and clear it in Start.
    std::vector<MSG> messages;
    // Scans every logged message and counts those whose id equals message; wParam and lParam are
    // ignored, and an empty log gives zero.
    int Count(UINT message) const
    {
        int n = 0;
        for (const MSG& m : messages)
            n += m.message == message;
        return n;
    }
    // True only if one logged message matches both the id and the wParam; lParam is not compared,
    // and the scan stops at the first match.
    bool Has(UINT message, WPARAM wParam) const
    {
        for (const MSG& m : messages)
            if (m.message == message && m.wParam == wParam)
                return true;
        return false;
    }
};

// Stands in for the output window: its hidden message window appends every message to the shared
// log and also to the event list as "output N W", where N is the id less WM_USER, so WM_USER + 5
// with wParam 3 becomes "output 5 3". Shown state is only a flag and draws nothing.
class FakeOutputWindow : public IOutputWindow {
public:
    explicit FakeOutputWindow(std::shared_ptr<MessageLog> log, std::shared_ptr<std::vector<std::string>> events)
        : m_log(std::move(log)), m_events(std::move(events))
    {
        // The callback captures this, so the message window must not outlive the object; the
        // destructor destroys it first.
        m_hwnd = CreateMessageWindow([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            m_log->messages.push_back(MSG{h, m, w, l});
            m_events->push_back("output " + std::to_string(m - WM_USER) + " " + std::to_string(LPARAM(w)));
            return 0;
        });
    }
    ~FakeOutputWindow() override { DestroyMessageWindow(m_hwnd); }
    HWND Handle() const override { return m_hwnd; }
    void SetShown(bool shown) override { m_shown = shown; }
    bool IsShown() const override { return m_shown; }

private:
    std::shared_ptr<MessageLog> m_log;
    std::shared_ptr<std::vector<std::string>> m_events;
    HWND m_hwnd;
    bool m_shown = false;
};

// Stands in for an editor panel: a bare QWidget under parent, plus a hidden window that records
// only WM_REFRESH_PANEL, as "refresh K W" with K the panel kind; ApplyTexts records "texts K".
class FakePanel : public IEditorPanel {
public:
    FakePanel(PanelKind kind, QWidget* parent, std::shared_ptr<std::vector<std::string>> events)
        : m_kind(kind), m_widget(new QWidget(parent)), m_events(std::move(events))
    {
        m_hwnd = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
            if (m == WM_REFRESH_PANEL)
                m_events->push_back("refresh " + std::to_string(int(m_kind)) + " " + std::to_string(LPARAM(w)));
            return 0;
        });
    }
    ~FakePanel() override { DestroyMessageWindow(m_hwnd); }
    HWND Handle() const override { return m_hwnd; }
    QWidget* Widget() override { return m_widget; }
    void ApplyTexts() override { m_events->push_back("texts " + std::to_string(int(m_kind))); }

private:
    PanelKind m_kind;
    // Created with parent and not deleted here, so its lifetime follows the parent widget under
    // Qt's parent ownership.
    QWidget* m_widget;
    std::shared_ptr<std::vector<std::string>> m_events;
    HWND m_hwnd;
};

struct Prompt {
    QString text;
    int flags;
};

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    // Copies every language .ini and the RichText template from the source tree into the fresh
    // program folder, then clears process-wide state and the language text so nothing carries over
    // from an earlier test; copy failures are not checked.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.IsValid());
        QDir().mkpath(m_home.Path() + "/Language");
        const QDir languages(QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language"));
        for (const QString& f : languages.entryList({QStringLiteral("*.ini")}, QDir::Files))
            QFile::copy(languages.filePath(f), m_home.Path() + "/Language/" + f);
        QDir().mkpath(m_home.Path() + "/data/template");
        QFile::copy(QStringLiteral(VEXALO_SOURCE_DIR "/resources/data/template/RichText.rtf"),
                    m_home.Path() + "/data/template/RichText.rtf");
        ResetProcessState();
        g_langText = CLangText();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        // Records only OPenCap (with its text and argument), CloseCap and InitUplink in the shared
        // event list, so tests can check their order against output and panel events; other device
        // calls go unlogged here.
        m_device.during = [events = m_events](const FakeCall& c) {
            if (c.name == "OPenCap")
                events->push_back("open " + c.text + " " + std::to_string(c.arg));
            else if (c.name == "CloseCap")
                events->push_back("close");
            else if (c.name == "InitUplink")
                events->push_back("uplink");
        };
    }

    // OnDestroy runs before the window is freed so its own shutdown happens as on a real close;
    // process state is reset again afterwards.
    void TearDown() override
    {
        if (m_window)
            m_window->OnDestroy();
        m_window.reset();
        ResetProcessState();
    }

    void Setting(const char* section, const char* key, const QString& value)
    {
        WriteIniString(QString::fromLatin1(section), QString::fromLatin1(key), value, QStringLiteral("Setting.cfg"));
    }

    // All dialogs present; each run is logged.
    MainWindowParts Parts()
    {
        // Copies of the shared pointers are captured, so the fakes keep the log and event list
        // alive even if they outlive the fixture's members.
        MainWindowParts parts;
        auto log = m_log;
        auto events = m_events;
        parts.createOutputWindow = [log, events] { return std::make_unique<FakeOutputWindow>(log, events); };
        parts.createPanel = [events](PanelKind kind, QWidget* parent) {
            return std::make_unique<FakePanel>(kind, parent, events);
        };
        for (ModalDialog d :
             {ModalDialog::Verify, ModalDialog::ScreenPara, ModalDialog::HardUpdate, ModalDialog::GrayTest,
              ModalDialog::StepTest, ModalDialog::GridTest, ModalDialog::About, ModalDialog::SoftSet,
              ModalDialog::Brightness, ModalDialog::TimerBrightness, ModalDialog::SendProgram})
            parts.dialogs[d] = [this, d](QWidget*, int& value) {
                m_events->push_back("dialog " + std::to_string(int(d)) + " " + std::to_string(value));
                if (d == ModalDialog::Verify) {
                    value = m_verifyFullAccess;
                    return m_verifyResult;
                }
                return int(IDOK);
            };
        parts.deviceApi = &m_device;
        parts.prompts.messageBox = [this](QWidget*, const QString& text, const QString&, int flags) {
            m_prompts.push_back({text, flags});
            // With no queued answer, the low four bits of flags choose the reply: MB_OK and
            // MB_OKCANCEL both get IDOK, and any other button set, such as MB_YESNO, gets IDYES.
            // Queued answers are used first in, first out.
            if (m_answers.empty())
                return (flags & 0xF) == MB_OK ? IDOK : ((flags & 0xF) == MB_OKCANCEL ? IDOK : IDYES);
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        };
        parts.prompts.openFile = [this](QWidget*, const QString&, const QString&) { return m_openPath; };
        parts.prompts.saveFile = [this](QWidget*, const QString&, const QString&) { return m_savePath; };
        // Records the exit code instead of ending the test process.
        parts.endProcess = [this](int code) { m_endCodes.push_back(code); };
        return parts;
    }

    CVexaloDlg& Start(MainWindowParts parts)
    {
        m_window = std::make_unique<CVexaloDlg>(std::move(parts));
        m_window->OnInitDialog();
        // Cleared after OnInitDialog, so a test sees only the prompts, events and messages its own
        // steps cause.
        m_prompts.clear();
        m_events->clear();
        m_log->messages.clear();
        return *m_window;
    }
    CVexaloDlg& Start() { return Start(Parts()); }

    // Sends synchronously, so the handler has run and its result is returned by the time this
    // returns.
    LRESULT Command(UINT id) { return SendMessage(m_window->Handle(), WM_COMMAND, id, 0); }

    QString Text(int key) { return LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), key); }
    // Matches on the start of the prompt, so a prompt that adds text after the language string,
    // such as a file name, still counts.
    bool Prompted(int key) const
    {
        const QString t = LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), key);
        for (const Prompt& p : m_prompts)
            if (p.text.startsWith(t))
                return true;
        return false;
    }

    TestProgramHome m_home;
    // The device library; OPenCap, CloseCap and InitUplink are logged in m_events too.
    FakeDeviceApi m_device;
    std::unique_ptr<CVexaloDlg> m_window;
    std::shared_ptr<MessageLog> m_log = std::make_shared<MessageLog>();
    std::shared_ptr<std::vector<std::string>> m_events = std::make_shared<std::vector<std::string>>();
    std::vector<Prompt> m_prompts;
    // Answers for the next message boxes, used first in, first out before the defaults apply.
    std::deque<int> m_answers;
    std::vector<int> m_endCodes;
    QString m_openPath, m_savePath;
    int m_verifyResult = IDOK;
    int m_verifyFullAccess = 0;
};
