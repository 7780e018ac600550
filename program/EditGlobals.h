// Process-wide editing state shared by the main window, the editor panels and the output
// window: the selected tree node, the areas being edited, the play list, whether the project
// is saved, and the windows that take each other's messages. All of them are members of
// EditingState (program/EditingState.h).
#pragma once

#include "platform/win/WinTypes.h"
#include "program/ProgramTree.h"

#include <vector>

// The node selected in the main window's tree; written only by the tree's selection handler.
// Never points to a freed node: the main window moves the selection away before a node goes.
extern vx::TreeNode*& g_curNode;

// The areas of the selected program in tree order, the selected area alone, or nothing.
extern std::vector<vx::AreaRecord*>& g_currentAreas;

// One entry per program in play order, rebuilt by Play and Send; borrows the tree's records.
extern vx::PlayList& g_playList;

// 1 while the project has no unsaved change.
extern int& g_projectSaved;

// Window handles, set at start-up: the main window, the output window and the panels.
extern HWND& g_mainWnd;
extern HWND& g_previewWnd;
extern HWND& g_programPageWnd;
extern HWND& g_areaSetWnd;
extern HWND& g_fileAreaWnd;
extern HWND& g_effectWnd;

// Before `node` and its records are freed: drops its program and areas from the lists that
// borrow them (g_playList, g_currentAreas and `alsoFrom`), so no list keeps a freed record.
void ForgetRecordsOf(const vx::TreeNode& node, std::vector<vx::AreaRecord*>& alsoFrom);
