/*
 * Builds the gallery's table of windows: each row pairs a picture name with a factory that
 * constructs one dialog, unshown, the way the programs construct it, and a few rows add how to
 * count and step through their views. The table is built once and handed out by reference. Dialogs
 * that need a device, a file panel, a grid item or a colour picker owner get function-local
 * statics, so every opening of every row shares the same objects and they outlive any dialog made
 * from them. The smart-setup row and the module-library row are the only ones that bring further
 * views to the front, through the wizard's direct child pages and the library's folder list.
 */
#include "GalleryWindows.h"

#include "app/ui/CAboutDialog.h"
#include "app/ui/CSoftSetDialog.h"
#include "app/ui/CStartDialog.h"
#include "hardware/ParamFilePanel.h"
#include "hardware/ui/CAddBrightnessSetDialog.h"
#include "hardware/ui/CBrightnessSetDialog.h"
#include "hardware/ui/CControllerSetDialog.h"
#include "hardware/ui/CFpgaDialog.h"
#include "hardware/ui/CGrayTestDialog.h"
#include "hardware/ui/CGridTestDialog.h"
#include "hardware/ui/CGuideSelectDialog.h"
#include "hardware/ui/CHardUpdateDialog.h"
#include "hardware/ui/CModuleSelectDialog.h"
#include "hardware/ui/CModuleSetDialog.h"
#include "hardware/ui/CReadBackDialog.h"
#include "hardware/ui/CRegisterSetDialog.h"
#include "hardware/ui/CRoverodSetDialog.h"
#include "hardware/ui/CRuleZXDialog.h"
#include "hardware/ui/CSaveModuleInfoDialog.h"
#include "hardware/ui/CSaveToUserdefinedDialog.h"
#include "hardware/ui/CScreenParaDlg.h"
#include "hardware/ui/CSmartSetDialog.h"
#include "hardware/ui/CStepTestDialog.h"
#include "hardware/ui/CTimerBrightnessSetDialog.h"
#include "hardware/ui/CTipsDialog.h"
#include "hardware/ui/CUplinkDialog.h"
#include "hardware/ui/CVerifyDialog.h"
#include "hardware/ui/CWizardTestPage.h"
#include "hardware/ui/WizardTestHosting.h"
#include "platform/win/ui/CColorPicker.h"
#include "platform/ini/LangText.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/MessageBox.h"
#include "playback/ui/CSendProgramDialog.h"
#include "program/Records.h"
#include "program/ui/CGridEditDialog.h"
#include "program/ui/CNewGridDialog.h"
#include "program/ui/CRtfEditDialog.h"
#include "program/ui/CTextEditDialog.h"
#include "selguide/ui/Form1.h"
#include "tests/support/FakeDeviceApi.h"

#include <QListWidget>
#include <QMessageBox>

#include <algorithm>

namespace {

// Factory for dialogs built with no arguments; each call of the returned function constructs a new
// instance.
template <class Dialog>
std::function<std::unique_ptr<QWidget>()> Plain()
{
    return [] { return std::make_unique<Dialog>(); };
}

// One fake device for every window that takes one, created on first use and kept until the program
// ends, so a dialog holding a reference to it never outlives it.
FakeDeviceApi& Device()
{
    static FakeDeviceApi device;
    return device;
}

// One panel, built on first use with empty links and file dialogs and kept for the program's life,
// because the read-back dialog takes it by reference.
ParamFilePanel& FilePanel()
{
    static ParamFilePanel panel(ScreenParaLinks{}, ParamFilePanel::FileDialogs{});
    return panel;
}

// The wizard's pages: the module page and the test pages it hosts, one in front at a time.
std::vector<QWidget*> WizardPages(QWidget* wizard)
{
    // Only direct children of the wizard are searched, so view i is the i-th matching child in
    // Qt's child order.
    std::vector<QWidget*> pages;
    for (QWidget* w : wizard->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (dynamic_cast<CModuleSetDialog*>(w) || dynamic_cast<CWizardTestPage*>(w) ||
            dynamic_cast<CRoverodSetDialog*>(w))
            pages.push_back(w);
    return pages;
}

// Prompts that answer at once: nothing is asked of anyone.
LibraryPrompts QuietPrompts()
{
    // message answers IDOK to everything; the file and folder choosers answer an empty path.
    LibraryPrompts prompts;
    prompts.message = [](QWidget*, const QString&, const QString&, int) { return int(IDOK); };
    prompts.openFile = [](QWidget*, const QString&) { return QString(); };
    prompts.saveFile = [](QWidget*, const QString&) { return QString(); };
    prompts.chooseFolder = [](QWidget*) { return QString(); };
    return prompts;
}

} // namespace

const std::vector<GalleryWindow>& GalleryWindows()
{
    // Built on the first call and kept; rows may leave views and showView unset, which the header
    // reads as a single view.
    static const std::vector<GalleryWindow> windows = {
        // Vexalo: the main window's dialogs.
        {"about", Plain<CAboutDialog>()},
        // What Play and Send say of media left out for want of memory, after their names.
        {"media-over-budget",
         [] {
             // Looks the numbered texts up in the DIALOG_VEXALO section of the loaded language
             // texts, so the box reads as it does in the current language.
             const auto text = [](int key) { return LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), key); };
             return MakeMessageBox(
                 nullptr,
                 QStringLiteral("\"/home/show/Videos/Opening 8K.mp4\"\n\"/home/show/Pictures/Logo.gif\"\n") +
                     text(1063),
                 text(1021), MB_OK | MB_ICONINFORMATION);
         }},
        // What the file area says of a video added whose length cannot be read.
        {"media-length-unknown",
         [] {
             const auto text = [](int key) { return LoadLangText(g_langText, QStringLiteral("DIALOG_FILEAREA"), key); };
             // The same lookup in the DIALOG_FILEAREA section; FormatLangText fills the looked-up
             // text with 5.
             return MakeMessageBox(
                 nullptr, QStringLiteral("\"/home/show/Videos/Camera 1.mpg\"\n") + FormatLangText(text(1035), 5),
                 text(1014), MB_OK | MB_ICONWARNING);
         }},
        {"splash", Plain<CStartDialog>()},
        {"software-settings", Plain<CSoftSetDialog>()},
        {"access-code", Plain<CVerifyDialog>()},
        {"brightness", [] { return std::make_unique<CBrightnessSetDialog>([](int) { return LRESULT(0); }); }},
        {"brightness-schedule", Plain<CTimerBrightnessSetDialog>()},
        {"brightness-schedule-entry", [] { return std::make_unique<CAddBrightnessSetDialog>(0, 0); }},
        {"firmware-update", [] { return std::make_unique<CHardUpdateDialog>(Device(), nullptr); }},
        {"firmware-files", [] { return std::make_unique<CFpgaDialog>(); }},
        {"grey-test", [] { return std::make_unique<CGrayTestDialog>(nullptr); }},
        {"step-test", [] { return std::make_unique<CStepTestDialog>(nullptr); }},
        {"grid-test", [] { return std::make_unique<CGridTestDialog>(nullptr); }},
        {"send-program",
         [] {
             // Stubs for the three questions the send dialog asks of its content, each answering a
             // fixed value.
             vx::SendContent content;
             content.playTimeTenths = [] { return int32_t(600); };
             content.hasFlash = [] { return false; };
             content.controllerMemory = [] { return 0; };
             return std::make_unique<CSendProgramDialog>(Device(), std::move(content));
         }},
        // The screen parameters and what they open.
        {"screen-parameters",
         [] {
             // The cascade and controller pages come from the same factories the screen parameters
             // use; links are left default except for the device.
             ScreenParaPages pages;
             pages.cascade = UplinkPageFactory(nullptr, nullptr);
             pages.controller = ControllerPageFactory(ControllerPageLinks{});
             ScreenParaLinks links;
             links.api = &Device();
             auto dialog = std::make_unique<CScreenParaDlg>(links, pages, ParamFilePanel::FileDialogs{});
             // A cascade of cards on its map, numbered row by row.
             if (auto* cascade = dialog->findChild<CUplinkDialog*>())
                 cascade->ShowCardLayout(3, 4, nullptr);
             // Returned whether or not an uplink page was found; without one the map simply shows
             // no card layout.
             return dialog;
         }},
        {"parameter-read-back", [] { return std::make_unique<CReadBackDialog>(FilePanel()); }},
        {"parameter-tips", Plain<CTipsDialog>()},
        {"guide-choice", Plain<CGuideSelectDialog>()},
        {"smart-setup", [] { return std::make_unique<CSmartSetDialog>(SmartSetLinks{}, WizardTestPages()); },
         [](QWidget* w) { return int(WizardPages(w).size()); },
         [](QWidget* w, int view) {
             // Looked up again on each call, then every page but the one at index view is hidden,
             // so exactly one page is shown whenever view is in range.
             const std::vector<QWidget*> pages = WizardPages(w);
             for (int i = 0; i < int(pages.size()); ++i)
                 pages[i]->setVisible(i == view);
             // Back shows from the second step on.
             GetDlgItem(w, CSmartSetDialog::IDC_BACK)->setVisible(view > 0);
         }},
        {"chip-registers", Plain<CRegisterSetDialog>()},
        // The module library and the wiring chooser the controller page opens, and the prompts of
        // the module export and the wiring editor.
        {"module-library", [] { return std::make_unique<CModuleSelectDialog>(QuietPrompts()); },
         [](QWidget*) { return 2; },
         [](QWidget* w, int view) {
             // The folders, then a module with its description: down the last folder of each
             // level to the first module.
             auto* dialog = static_cast<CModuleSelectDialog*>(w);
             // View 0 leaves the library as it opens; view 1 walks it, and nothing happens if the
             // dialog has no list widget.
             auto* list = w->findChild<QListWidget*>();
             // At most six levels are descended, so a library with no module anywhere still ends
             // the loop.
             for (int depth = 0; view == 1 && list && depth < 6; ++depth) {
                 const auto& entries = dialog->Library().Entries();
                 // Entries are read again each pass, since a double click replaces them with the
                 // opened folder's contents.
                 const auto module =
                     std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.IsModule(); });
                 if (module != entries.end()) {
                     // The row is set on the list, then the dialog's selection handler is called
                     // directly so the description follows it.
                     list->setCurrentRow(int(module - entries.begin()));
                     dialog->OnSelectionChange();
                     break;
                 }
                 // An empty folder ends the walk with nothing selected.
                 if (entries.empty())
                     break;
                 // No module at this level: opens the last entry. Example: three folders at the
                 // top, so index 2 is opened; if its first module sits at index 1, row 1 is chosen
                 // on the next pass.
                 dialog->OnDoubleClick(int(entries.size()) - 1);
             }
         }},
        {"wiring-choice", [] { return std::make_unique<CRuleZXDialog>(QuietPrompts()); }},
        {"module-description", Plain<CSaveModuleInfoDialog>()},
        {"wiring-name", [] { return std::make_unique<CSaveToUserdefinedDialog>(QuietPrompts()); }},
        // The editors the item list opens.
        {"text-editor", Plain<CTextEditDialog>()},
        {"rich-text-editor", Plain<CRtfEditDialog>()},
        {"new-table", Plain<CNewGridDialog>()},
        {"table-editor",
         [] {
             // Static, so the pointer the editor keeps stays valid after the dialog is destroyed,
             // and every opening edits the same item.
             static vx::GridItem item;
             return std::make_unique<CGridEditDialog>(&item, 200, 100, nullptr);
         }},
        {"colour-palette",
         [] {
             // Static owner for the palette, shared by every opening and outliving each palette.
             static CColorPicker owner;
             return std::make_unique<CColorPalette>(&owner, 0x0000FF);
         }},
        // SelectionGuide.
        // Its texts are its own, in every language left to right.
        {"selection-guide",
         [] {
             auto form = std::make_unique<Form1>();
             // Forced left to right whatever direction the application uses, so its texts are laid
             // out the same in every language.
             form->setLayoutDirection(Qt::LeftToRight);
             return form;
         }},
    };
    return windows;
}
