// The editing state of the process in one object: the selected tree node, the areas being
// edited, the play list, whether the project is saved, the windows that take each other's
// messages, the program options and the screen-capture mode. The g_* names of EditGlobals.h
// and SoftwareSettings.h are references to its members (bound before any code runs).
#pragma once

#include "platform/win/WinTypes.h"
#include "program/ProgramTree.h"
#include "program/SoftwareSettings.h"

#include <vector>

class EditingState {
public:
    // The one editing state of the process.
    static EditingState& Instance();

    // Puts every value back to its start: nothing selected or edited, an empty play list, the
    // project saved, no windows, the program options as Setting.cfg holds them now and the
    // capture mode off. The records the lists borrowed are not freed (the tree owns them).
    void Reset();

    vx::TreeNode* m_curNode = nullptr;
    std::vector<vx::AreaRecord*> m_currentAreas;
    vx::PlayList m_playList;
    int m_projectSaved = 1;
    HWND m_mainWnd = nullptr;
    HWND m_previewWnd = nullptr;
    HWND m_programPageWnd = nullptr;
    HWND m_areaSetWnd = nullptr;
    HWND m_fileAreaWnd = nullptr;
    HWND m_effectWnd = nullptr;
    // Loaded from Setting.cfg when the object is made, before the first window exists.
    SoftwareSettings m_softwareSettings;
    int m_captureMode = 0;
};
