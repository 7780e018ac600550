// Filling a combo box with the font families of the system.
#pragma once

class QComboBox;
class QString;

// Adds the face name of every font family to `combo`, in the font database's order, then the
// faces of the font aliases (Arial, 宋体, ...) that are not among them. A family installed from
// several foundries is listed once, by its face name alone.
void AddFontFamilies(QComboBox* combo);

// The face name of a family as the font database lists it: "C059 [UKWN]" (a family that several
// foundries provide) is "C059"; any other name stays as it is.
QString FontFaceName(const QString& family);

// Shows `face` as the combo's current face: the entry of that name (matched without regard to
// case), or a new entry when the list has none (a face an item names, whether an alias or a
// font not installed here), so the list always shows the face the item names. Signals are not
// blocked here.
void SelectFontFace(QComboBox* combo, const QString& face);
