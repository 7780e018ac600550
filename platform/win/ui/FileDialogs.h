// The program's file dialogs (Qt's). Callers give filters as pairs of "title|patterns" ended by
// "||", patterns separated by ';' ("Programs(*.lpgm;*.dat)|*.lpgm;*.dat||"); every dialog hands
// them to Qt in Qt's form, where the patterns in brackets are separated by blanks.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vx {

// "Programs(*.lpgm;*.dat)|*.lpgm;*.dat|All|*.*||" -> "Programs (*.lpgm *.dat);;All (*.*)": each
// pair's title without a bracketed part at its end, then the pair's patterns in brackets. A
// filter without '|' is taken to be in Qt's form already and is returned as it is.
QString QtFileFilter(const QString& filter);

// An existing file to open, starting in `folder` (when empty, where the last file dialog was, or
// the working folder); empty when cancelled.
QString ChooseFileToOpen(QWidget* parent, const QString& filter, const QString& folder = QString());
// Existing files to open; empty when cancelled.
QStringList ChooseFilesToOpen(QWidget* parent, const QString& filter, const QString& folder = QString());
// A file to save to, starting at `proposed` (a path or a name); an existing file is confirmed
// before it is chosen. Empty when cancelled.
QString ChooseFileToSave(QWidget* parent, const QString& filter, const QString& proposed = QString());

} // namespace vx
