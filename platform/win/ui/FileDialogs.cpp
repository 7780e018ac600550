/*
 * Converts the program's "title|patterns" filters to Qt's form and opens Qt's file dialogs with
 * them. Each dialog uses an empty caption.
 */
#include "platform/win/ui/FileDialogs.h"

#include <QFileDialog>

namespace vx {

QString QtFileFilter(const QString& filter)
{
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList out;
    // Parts are taken in pairs. A title without a patterns part after it is dropped, and the empty
    // parts that "||" leaves were already skipped by the split.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The title often names its patterns already ("Programs(*.lpgm;*.dat)"): that part gives
        // way to the pair's own patterns.
        QString title = parts[i].trimmed();
        const qsizetype bracket = title.lastIndexOf(u'(');
        if (bracket >= 0 && title.endsWith(u')'))
            title = title.left(bracket).trimmed();
        const QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        QStringList trimmed;
        for (const QString& p : patterns)
            if (!p.trimmed().isEmpty())
                trimmed << p.trimmed();
        // "All|*.*" becomes "All (*.*)". Blank patterns between semicolons are left out.
        out << QStringLiteral("%1 (%2)").arg(title, trimmed.join(u' '));
    }
    return out.join(QStringLiteral(";;"));
}

QString ChooseFileToOpen(QWidget* parent, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, QString(), folder, QtFileFilter(filter));
}

QStringList ChooseFilesToOpen(QWidget* parent, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileNames(parent, QString(), folder, QtFileFilter(filter));
}

QString ChooseFileToSave(QWidget* parent, const QString& filter, const QString& proposed)
{
    return QFileDialog::getSaveFileName(parent, QString(), proposed, QtFileFilter(filter));
}

} // namespace vx
