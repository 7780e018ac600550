// A program tree with one program, message windows that record what the panels send to the
// output window, the effect panel, the item-list panel and the main window, and scripted
// answers for the dialogs the panels run.
#pragma once

#include "ProgramTestSupport.h"

#include "tests/support/QtApp.h"

#include "hardware/OutputWindowMessages.h"
#include "hardware/MainWindowMessages.h"
#include "program/PanelMessages.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"
#include "program/PanelServices.h"
#include "tests/support/state/ProcessState.h"

#include <QCoreApplication>

namespace vx::test {

class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::test::EnsureQtApp<QCoreApplication>();
        ResetProcessState();
        g_langText.path = QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language/english.ini");
        tree = std::make_unique<ProgramTree>(dir.Folder());
        program = tree->AddProgram();
        output = Recorder(outputLog, WM_SET_OUTPUT_MODE);
        tree->Screen().OutputWnd = output;
        tree->Screen().Width = 256;
        tree->Screen().Height = 128;
        g_effectWnd = Recorder(effectLog, WM_REFRESH_PANEL);
        g_fileAreaWnd = Recorder(renderLog, 0);
        g_mainWnd = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
            mainLog << QStringLiteral("%1 %2").arg(m - WM_USER).arg(w);
            return m == WM_GET_MIRROR_SOURCES ? LRESULT(&mirrorSources) : 0;
        });
        services.renderer = &renderer;
        services.messageBox = [this](const QString& text, const QString&, int) {
            messages << text;
            return messageAnswer;
        };
    }
    void TearDown() override
    {
        for (HWND w : {output, g_effectWnd, g_fileAreaWnd, g_mainWnd})
            DestroyMessageWindow(w);
        ResetProcessState();
        g_langText.path.clear();
    }

    // A window that logs "wParam lParam" of `message` (any message when 0, as "msg wParam").
    HWND Recorder(QStringList& log, UINT message)
    {
        return CreateMessageWindow([&log, message](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (message == 0)
                log << QStringLiteral("%1 %2").arg(m - WM_USER).arg(w);
            else if (m == message)
                log << QStringLiteral("%1 %2").arg(qlonglong(intptr_t(w))).arg(qlonglong(l));
            return 0;
        });
    }

    // Adds an area of `type` with an empty content and selects it.
    AreaRecord& SelectNewArea(int type, int width = 128, int height = 32)
    {
        TreeNode* node = tree->AddArea(program, type);
        AreaRecord& a = *node->Area();
        a.Content = MakeEmptyContent(type);
        a.Left = a.Top = 0;
        a.Right = width;
        a.Bottom = height;
        g_curNode = node;
        return a;
    }

    QString ItemPath(const QString& guid, const char* ext) const { return dir.Folder().ContentPath(guid, ext); }

    TempProgramFolder dir;
    std::unique_ptr<ProgramTree> tree;
    TreeNode* program = nullptr;
    HWND output = nullptr;
    QStringList outputLog, effectLog, renderLog, mainLog, messages;
    std::vector<AreaRecord*> mirrorSources;
    RecordingRenderer renderer;
    PanelServices services;
    int messageAnswer = IDOK;
};

} // namespace vx::test
