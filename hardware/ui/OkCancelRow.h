// The OK and Cancel buttons of a small dialog, right-aligned in one row: OK is the default
// button (Enter), Cancel never takes Enter.
#pragma once

#include "platform/win/ui/DlgItem.h"

#include <QHBoxLayout>
#include <QPushButton>

struct OkCancelRow {
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* layout;
};

// Makes the two buttons in `dialog` with the given ids and texts.
inline OkCancelRow MakeOkCancelRow(QWidget* dialog, int okId, const QString& okText, int cancelId,
                                   const QString& cancelText)
{
    OkCancelRow row{SetDlgCtrlId(new QPushButton(okText, dialog), okId),
                    SetDlgCtrlId(new QPushButton(cancelText, dialog), cancelId), new QHBoxLayout};
    row.ok->setDefault(true);
    row.cancel->setAutoDefault(false);
    row.layout->addStretch();
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    return row;
}
