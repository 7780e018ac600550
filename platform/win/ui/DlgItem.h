// Control ids of dialog controls: every control of a dialog carries the numeric id its texts,
// handlers and tests know it by (object name "id<number>" and the property "ctrlId").
#pragma once

#include <QString>
#include <QWidget>

inline QString DlgItemName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

// Gives `w` the control id `id` and returns it.
template <typename W>
W* SetDlgCtrlId(W* w, int id)
{
    w->setObjectName(DlgItemName(id));
    w->setProperty("ctrlId", id);
    return w;
}

// The control with id `id` inside `dialog` (of type W), or null.
template <typename W = QWidget>
W* GetDlgItem(const QWidget* dialog, int id)
{
    return dialog->findChild<W*>(DlgItemName(id));
}
