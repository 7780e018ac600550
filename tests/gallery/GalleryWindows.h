// The windows of the gallery: every dialog of the programs, opened as the programs open them.
// To add a window, add one row to the table in GalleryWindows.cpp.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

struct GalleryWindow {
    // File name of its pictures (without extension).
    QString name;
    // Opens the window, not yet shown; it is shown at the size it gives itself.
    std::function<std::unique_ptr<QWidget>()> open;
    // The window's views beyond its tabs (wizard steps ...): how many, and how to bring view i
    // to the front. Unset: one view. Tab controls are stepped through by the gallery itself.
    std::function<int(QWidget*)> views = {};
    std::function<void(QWidget*, int)> showView = {};
};

const std::vector<GalleryWindow>& GalleryWindows();
