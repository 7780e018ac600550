// A font choice and the QFont a font dialog shows for it. A face that no installed font carries
// (an alias such as Arial or 宋体) is shown as the font it resolves to; taking that font back
// keeps the face the item named.
#pragma once

#include "program/PanelServices.h"

#include <QFont>

namespace vx {

// The font a font dialog starts from: face, points (12 when not positive), bold, italic.
QFont FontOfChoice(const FontChoice& start);

// The choice made of the dialog's font. The face stays the start's while the dialog's family is
// the start's face or the font it resolves to; the underline stays the start's (the dialog
// offers no effects).
FontChoice ChoiceOfFont(const FontChoice& start, const QFont& chosen);

} // namespace vx
