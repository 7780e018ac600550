#include "platform/win/ui/FontList.h"

#include <QComboBox>
#include <QFontDatabase>

void AddFontFamilies(QComboBox* combo)
{
    if (!combo)
        return;
    for (const QString& family : QFontDatabase::families())
        combo->addItem(family);
}
