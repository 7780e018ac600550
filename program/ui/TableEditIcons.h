// The pictures of the table editor's toolbar and format buttons, drawn at run time.
#pragma once

#include <QPixmap>

// The picture of a toolbar command (32995..33008) or a format button (1355..1362), size x size,
// transparent around it.
QPixmap TableEditIcon(int id, int size);
