/*
 * Converts between a font choice and the QFont a font dialog works on. When the dialog's family is
 * the one the start's face resolves to, the start's face is kept, so an alias survives the round
 * trip.
 */
#include "program/FontChoiceFont.h"

#include <QFontInfo>

namespace vx {

QFont FontOfChoice(const FontChoice& start)
{
    QFont font(start.face);
    // A point size of zero or below becomes 12, and a weight of 700 or more turns bold on.
    font.setPointSize(start.pointSize > 0 ? start.pointSize : 12);
    font.setBold(start.weight >= 700);
    font.setItalic(start.italic);
    font.setUnderline(start.underline);
    return font;
}

FontChoice ChoiceOfFont(const FontChoice& start, const QFont& chosen)
{
    const QString family = chosen.family();
    const bool sameFace =
        family.compare(start.face, Qt::CaseInsensitive) == 0 || family == QFontInfo(FontOfChoice(start)).family();
    return FontChoice{sameFace ? start.face : family, chosen.pointSize(),
                      chosen.weight() == QFont::Bold ? 700 : int(chosen.weight()), chosen.italic(), start.underline};
}

} // namespace vx
