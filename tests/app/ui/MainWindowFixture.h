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
    std::vector<MSG> messages;
    int Count(UINT message) const
    {
        int n = 0;
        for (const MSG& m : messages)
            n += m.message == message;
        return n;
    }
    bool Has(UINT message, WPARAM wParam) const
    {
        for (const MSG& m : messages)
            if (m.message == message && m.wParam == wParam)
                return true;
        return false;
    }
};

class FakeOutputWindow : public IOutputWindow {
public:
    explicit FakeOutputWindow(std::shared_ptr<MessageLog> log, std::shared_ptr<std::vector<std::string>> events)
        : log_(std::move(log)), events_(std::move(events))
    {
        hwnd_ = CreateMessageWindow([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            log_->messages.push_back(MSG{h, m, w, l});
            events_->push_back("output " + std::to_string(m - WM_USER) + " " + std::to_string(LPARAM(w)));
            return 0;
        });
    }
    ~FakeOutputWindow() override { DestroyMessageWindow(hwnd_); }
    HWND Handle() const override { return hwnd_; }
    void SetShown(bool shown) override { shown_ = shown; }
    bool IsShown() const override { return shown_; }

private:
    std::shared_ptr<MessageLog> log_;
    std::shared_ptr<std::vector<std::string>> events_;
    HWND hwnd_;
    bool shown_ = false;
};

class FakePanel : public IEditorPanel {
public:
    FakePanel(PanelKind kind, QWidget* parent, std::shared_ptr<std::vector<std::string>> events)
        : kind_(kind), widget_(new QWidget(parent)), events_(std::move(events))
    {
        hwnd_ = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
            if (m == WM_REFRESH_PANEL)
                events_->push_back("refresh " + std::to_string(int(kind_)) + " " + std::to_string(LPARAM(w)));
            return 0;
        });
    }
    ~FakePanel() override { DestroyMessageWindow(hwnd_); }
    HWND Handle() const override { return hwnd_; }
    QWidget* Widget() override { return widget_; }
    void ApplyTexts() override { events_->push_back("texts " + std::to_string(int(kind_))); }

private:
    PanelKind kind_;
    QWidget* widget_;
    std::shared_ptr<std::vector<std::string>> events_;
    HWND hwnd_;
};

struct Prompt {
    QString text;
    int flags;
};

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(home_.IsValid());
        QDir().mkpath(home_.Path() + "/Language");
        const QDir languages(QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language"));
        for (const QString& f : languages.entryList({QStringLiteral("*.ini")}, QDir::Files))
            QFile::copy(languages.filePath(f), home_.Path() + "/Language/" + f);
        QDir().mkpath(home_.Path() + "/data/template");
        QFile::copy(QStringLiteral(VEXALO_SOURCE_DIR "/resources/data/template/RichText.rtf"),
                    home_.Path() + "/data/template/RichText.rtf");
        g_softwareSettings = SoftwareSettings();
        g_captureMode = 0;
        g_netName[0] = 0;
        g_projectSaved = 1;
        g_langText = CLangText();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        device_.during = [events = events_](const FakeCall& c) {
            if (c.name == "OPenCap")
                events->push_back("open " + c.text + " " + std::to_string(c.arg));
            else if (c.name == "CloseCap")
                events->push_back("close");
            else if (c.name == "InitUplink")
                events->push_back("uplink");
        };
    }

    void TearDown() override
    {
        if (window_)
            window_->OnDestroy();
        window_.reset();
    }

    void Setting(const char* section, const char* key, const QString& value)
    {
        WriteIniString(QString::fromLatin1(section), QString::fromLatin1(key), value, QStringLiteral("Setting.cfg"));
    }

    // All dialogs present; each run is logged.
    MainWindowParts Parts()
    {
        MainWindowParts parts;
        auto log = log_;
        auto events = events_;
        parts.createOutputWindow = [log, events] { return std::make_unique<FakeOutputWindow>(log, events); };
        parts.createPanel = [events](PanelKind kind, QWidget* parent) {
            return std::make_unique<FakePanel>(kind, parent, events);
        };
        for (ModalDialog d :
             {ModalDialog::Verify, ModalDialog::ScreenPara, ModalDialog::HardUpdate, ModalDialog::GrayTest,
              ModalDialog::StepTest, ModalDialog::GridTest, ModalDialog::About, ModalDialog::SoftSet,
              ModalDialog::Brightness, ModalDialog::TimerBrightness, ModalDialog::SendProgram})
            parts.dialogs[d] = [this, d](QWidget*, int& value) {
                events_->push_back("dialog " + std::to_string(int(d)) + " " + std::to_string(value));
                if (d == ModalDialog::Verify) {
                    value = verifyFullAccess_;
                    return verifyResult_;
                }
                return int(IDOK);
            };
        parts.deviceApi = &device_;
        parts.prompts.messageBox = [this](QWidget*, const QString& text, const QString&, int flags) {
            prompts_.push_back({text, flags});
            if (answers_.empty())
                return (flags & 0xF) == MB_OK ? IDOK : ((flags & 0xF) == MB_OKCANCEL ? IDOK : IDYES);
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        };
        parts.prompts.openFile = [this](QWidget*, const QString&) { return openPath_; };
        parts.prompts.saveFile = [this](QWidget*, const QString&, const QString&) { return savePath_; };
        parts.endProcess = [this](int code) { endCodes_.push_back(code); };
        return parts;
    }

    CVexaloDlg& Start(MainWindowParts parts)
    {
        window_ = std::make_unique<CVexaloDlg>(std::move(parts));
        window_->OnInitDialog();
        prompts_.clear();
        events_->clear();
        log_->messages.clear();
        return *window_;
    }
    CVexaloDlg& Start() { return Start(Parts()); }

    LRESULT Command(UINT id) { return SendMessage(window_->Handle(), WM_COMMAND, id, 0); }

    QString Text(int key) { return LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), key); }
    bool Prompted(int key) const
    {
        const QString t = LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), key);
        for (const Prompt& p : prompts_)
            if (p.text.startsWith(t))
                return true;
        return false;
    }

    TestProgramHome home_;
    // The device library; OPenCap, CloseCap and InitUplink are logged in events_ too.
    FakeDeviceApi device_;
    std::unique_ptr<CVexaloDlg> window_;
    std::shared_ptr<MessageLog> log_ = std::make_shared<MessageLog>();
    std::shared_ptr<std::vector<std::string>> events_ = std::make_shared<std::vector<std::string>>();
    std::vector<Prompt> prompts_;
    std::deque<int> answers_;
    std::vector<int> endCodes_;
    QString openPath_, savePath_;
    int verifyResult_ = IDOK;
    int verifyFullAccess_ = 0;
};
