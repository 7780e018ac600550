// The private messages the editor panels receive. Numbers are delivered per window: the same
// number means something else to another window.
#pragma once

#include "platform/win/WinTypes.h"

// To every editor panel, after a tree selection: reload the controls from the record of
// g_curNode. wParam: the effect panel's item to show (-1 none); 1 for the area and program
// panels, 0 for the others.
inline constexpr UINT WM_REFRESH_PANEL = WM_USER + 3;

// To the item-list panel (g_fileAreaWnd): render the selected item's pages again and play the
// area from it.
inline constexpr UINT WM_RENDER_TEXT_ITEM = WM_USER + 18; // wParam 1: only when stale
inline constexpr UINT WM_RENDER_ITEM = WM_USER + 19;
inline constexpr UINT WM_ITEM_EDITED = WM_USER + 27;      // wParam 0 rich text, else table
inline constexpr UINT WM_RENDER_GRID_ITEM = WM_USER + 32; // wParam 1: only when stale
