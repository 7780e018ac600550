// Font faces named by projects and texts (Arial, 宋体, ...) that no installed font carries:
// a fontconfig file of aliases maps each to an installed font. It is loaded into the current
// fontconfig set-up before the first text is drawn, so every font made from a face name
// (MakeFont, the font lists) finds the alias's font.
#pragma once

#include <QString>
#include <QStringList>

namespace vx {

// Adds the aliases of `file` (a fontconfig file) to the current set-up. Call before the font
// database is first used. False when the file cannot be read; the faces then fall back to
// fontconfig's defaults.
bool LoadFontAliases(const QString& file);

// The face names the loaded alias files map, in file order.
QStringList FontAliasFamilies();

// The alias file delivered in the program folder (data/fonts/aliases.conf).
inline constexpr char kFontAliasFile[] = "data/fonts/aliases.conf";

} // namespace vx
