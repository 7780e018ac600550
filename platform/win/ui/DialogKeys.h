// Enter and Esc, the keys a dialog takes for OK and Cancel. Pages and dialogs that must not end
// (or end their host) by a key stop them here.
#pragma once

#include <QKeyEvent>

inline bool IsDialogEndKey(const QKeyEvent* event)
{
    const int key = event->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}
