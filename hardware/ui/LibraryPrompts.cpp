#include "hardware/ui/LibraryPrompts.h"

#include "platform/win/ui/MessageBox.h"

#include <QFileDialog>

namespace {

// "*.zx|*.zx||" -> "*.zx"
QString QtFilter(const QString& filter)
{
    return filter.section(QLatin1Char('|'), 0, 0);
}

} // namespace

LibraryPrompts DefaultLibraryPrompts()
{
    LibraryPrompts p;
    p.message = ShowMessageBox;
    p.openFile = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), QtFilter(filter));
    };
    p.saveFile = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QString(), QString(), QtFilter(filter));
    };
    p.chooseFolder = [](QWidget* parent) { return QFileDialog::getExistingDirectory(parent); };
    return p;
}
