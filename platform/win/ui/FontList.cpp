/*
 * Lists the system's font families once each, by face name, then adds alias faces not already
 * listed. Selecting a face either edits the combo's text or inserts the face in sorted position.
 */
#include "platform/win/ui/FontList.h"

#include "platform/gdi/FontAliases.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QString>

QString FontFaceName(const QString& family)
{
    const qsizetype at = family.lastIndexOf(QLatin1String(" ["));
    // A name that starts with " [" (at is 0), or has no closing bracket, is kept whole.
    if (at <= 0 || !family.endsWith(QLatin1Char(']')))
        return family;
    return family.left(at);
}

void AddFontFamilies(QComboBox* combo)
{
    if (!combo)
        return;
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        const QString face = FontFaceName(family);
        // Families are compared without regard to case, so "C059 [UKWN]" and "c059" give one
        // entry.
        if (!families.contains(face, Qt::CaseInsensitive))
            families << face;
    }
    for (const QString& family : families)
        combo->addItem(family);
    for (const QString& alias : vx::FontAliasFamilies())
        if (!families.contains(alias, Qt::CaseInsensitive))
            combo->addItem(alias);
}

void SelectFontFace(QComboBox* combo, const QString& face)
{
    if (!combo)
        return;
    // An editable combo selects a matching entry when there is one. Either way it shows `face`
    // exactly as given.
    if (combo->isEditable()) {
        const int at = combo->findText(face, Qt::MatchFixedString);
        if (at >= 0)
            combo->setCurrentIndex(at);
        combo->setEditText(face);
        return;
    }
    // An empty face gives index -1, which clears the selection.
    int at = face.isEmpty() ? -1 : combo->findText(face, Qt::MatchFixedString);
    if (at < 0 && !face.isEmpty()) {
        // In order among the others, so a sorted list stays sorted.
        at = 0;
        // With entries "Arial" and "Courier", a new "Bitstream" stops at index 1 and is inserted
        // between them.
        while (at < combo->count() && combo->itemText(at).compare(face, Qt::CaseInsensitive) < 0)
            ++at;
        combo->insertItem(at, face);
    }
    combo->setCurrentIndex(at);
}
