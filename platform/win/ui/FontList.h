// Filling a combo box with the font families of the system.
#pragma once

class QComboBox;

// Adds the face name of every font family to `combo`, in the font database's order.
void AddFontFamilies(QComboBox* combo);
