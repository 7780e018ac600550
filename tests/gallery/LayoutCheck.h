// The readability rules every window of the gallery is held to: each visible control at least
// its minimum size hint, each text whole in the room its control gives it (labels, buttons,
// check boxes, tabs, header sections, toolbar buttons, combo entries, status parts), and no two
// visible controls over each other or cut by the container they sit in.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every fault found in the visible controls of `window` (shown, at its real size), one line
// each, naming the control by its class, id and text.
QStringList CheckLayout(const QWidget* window);

// A short name of `w` for the fault lines: class, object name (the dialog id) and text.
QString DescribeControl(const QWidget* w);
