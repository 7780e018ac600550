/*
 * Defines the single EditingState object and binds each g_* reference to one of its members, so
 * the globals and Instance() reach the same storage.
 */
#include "program/EditingState.h"

#include "program/EditGlobals.h"

namespace {

// Made when the program starts (the options are read then); the references below are bound
// before that, as they need only its address.
EditingState theEditingState;

} // namespace

// Binding a reference to a member of a static object is a constant expression, so constinit makes
// these usable before any dynamic initialization, including theEditingState's constructor.
constinit vx::TreeNode*& g_curNode = theEditingState.m_curNode;
constinit std::vector<vx::AreaRecord*>& g_currentAreas = theEditingState.m_currentAreas;
constinit vx::PlayList& g_playList = theEditingState.m_playList;
constinit int& g_projectSaved = theEditingState.m_projectSaved;
constinit HWND& g_mainWnd = theEditingState.m_mainWnd;
constinit HWND& g_previewWnd = theEditingState.m_previewWnd;
constinit HWND& g_programPageWnd = theEditingState.m_programPageWnd;
constinit HWND& g_areaSetWnd = theEditingState.m_areaSetWnd;
constinit HWND& g_fileAreaWnd = theEditingState.m_fileAreaWnd;
constinit HWND& g_effectWnd = theEditingState.m_effectWnd;
constinit SoftwareSettings& g_softwareSettings = theEditingState.m_softwareSettings;
constinit int& g_captureMode = theEditingState.m_captureMode;

EditingState& EditingState::Instance()
{
    // The same object the g_* references alias: a write through either is seen through the other.
    return theEditingState;
}

void EditingState::Reset()
{
    m_curNode = nullptr;
    m_currentAreas.clear();
    m_playList.clear();
    m_projectSaved = 1;
    m_mainWnd = nullptr;
    m_previewWnd = nullptr;
    m_programPageWnd = nullptr;
    m_areaSetWnd = nullptr;
    m_fileAreaWnd = nullptr;
    m_effectWnd = nullptr;
    // A freshly made SoftwareSettings replaces the old values rather than clearing fields one by
    // one.
    m_softwareSettings = SoftwareSettings();
    m_captureMode = 0;
}
