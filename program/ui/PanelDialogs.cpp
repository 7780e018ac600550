#include "program/ui/PanelDialogs.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/CPrintScreen.h"
#include "platform/win/ui/FileDialogs.h"
#include "program/FontChoiceFont.h"
#include "program/ui/CGridEditDialog.h"
#include "program/ui/CRtfEditDialog.h"
#include "program/ui/CTextEditDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFontDialog>
#include <QMessageBox>
#include <QUrl>

namespace vx {

// Builds the PanelServices hooks as lambdas that open the program's modal dialogs and return once
// they close. Each lambda keeps the raw parent pointer, so parent must outlive every call made
// through the returned services. folder is captured as a copy, and renderer is stored as given.
PanelServices MakePanelServices(IPageRenderer* renderer, const ProgramFolder& folder, QWidget* parent)
{
    PanelServices s;
    s.renderer = renderer;
    s.messageBox = [parent](const QString& text, const QString& caption, int flags) {
        QMessageBox box(parent ? parent : QApplication::activeWindow());
        box.setText(text);
        box.setWindowTitle(caption);
        box.setIcon(flags & MB_ICONERROR ? QMessageBox::Critical : QMessageBox::Information);
        // Only the low four bits choose the buttons: MB_OKCANCEL gives OK and Cancel, and every
        // other value gives OK alone.
        box.setStandardButtons((flags & 0xF) == MB_OKCANCEL ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
        // Any result other than OK, such as closing the box, maps to IDCANCEL.
        return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    };
    s.openFiles = [parent](const QString& filter) { return ChooseFilesToOpen(parent, filter); };
    s.openFile = [parent](const QString& filter) { return ChooseFileToOpen(parent, filter); };
    s.openWithShell = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    s.editText = [parent](const QString& path, const QString& name) -> std::optional<QString> {
        CTextEditDialog dialog(parent);
        dialog.LoadTextFile(path, name);
        // A rejected text dialog yields no name; an accepted one yields the dialog's edited name.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.m_name;
    };
    s.editRichText = [parent](MultiTextItem& item, const QString& path, const QString& name, int w, int h,
                              HWND receiver) {
        CRtfEditDialog dialog(parent);
        dialog.SetItem(path, &item, name, w, h, receiver);
        // The rich-text and grid editors' results are not checked: editRichText returns ItemName
        // however the dialog closed, and editGrid returns nothing.
        dialog.exec();
        return dialog.ItemName;
    };
    s.editGrid = [parent, folder](GridItem& item, int w, int h, HWND receiver) {
        CGridEditDialog dialog(&item, w, h, receiver, folder, parent);
        dialog.exec();
    };
    // The program wires in the video player's probe; without it a file that exists counts as
    // playable and its length stays unknown (the item keeps the default stay time).
    s.probeMedia = [](const QString& path) { return MediaProbe{QFile::exists(path), std::nullopt}; };
    s.chooseFont = [parent](const FontChoice& start) -> std::optional<FontChoice> {
        bool ok = false;
        const QFont chosen =
            QFontDialog::getFont(&ok, FontOfChoice(start), parent, QString(), QFontDialog::DontUseNativeDialog);
        if (!ok)
            return std::nullopt;
        // ChoiceOfFont builds the new choice from start and the chosen font.
        return ChoiceOfFont(start, chosen);
    };
    s.pickWindow = [parent](uint32_t& window, QString& title) {
        CPrintScreen picker(parent);
        // Mode 0 picks a window and mode 1, in pickRectangle, a rectangle; both show the same
        // language text as prompt.
        picker.m_mode = 0;
        picker.SetPrompt(LoadLangText(g_langText, QStringLiteral("DIALOG_MIRRORAREA"), 1008));
        const int result = picker.DoModal();
        // The outputs are written whatever DoModal returned, so callers must check the returned
        // result before using them.
        window = picker.PickedWindow();
        title = picker.PickedTitle();
        return result;
    };
    s.pickRectangle = [parent](int& left, int& top, int& right, int& bottom) {
        CPrintScreen picker(parent);
        picker.m_mode = 1;
        picker.SetPrompt(LoadLangText(g_langText, QStringLiteral("DIALOG_MIRRORAREA"), 1008));
        const int result = picker.DoModal();
        left = picker.Rect().left;
        top = picker.Rect().top;
        right = picker.Rect().right;
        bottom = picker.Rect().bottom;
        return result;
    };
    return s;
}

} // namespace vx
