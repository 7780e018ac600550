#include "program/EditGlobals.h"

vx::TreeNode* g_curNode = nullptr;
std::vector<vx::AreaRecord*> g_currentAreas;
vx::PlayList g_playList;
int g_projectSaved = 1;
HWND g_mainWnd = nullptr;
HWND g_previewWnd = nullptr;
HWND g_programPageWnd = nullptr;
HWND g_areaSetWnd = nullptr;
HWND g_fileAreaWnd = nullptr;
HWND g_effectWnd = nullptr;
