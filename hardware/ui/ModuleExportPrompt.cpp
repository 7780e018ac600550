/*
 * Runs the module export: it asks for a target file and maps it through ModuleExportPath, asks a
 * factory-level operator for a description, writes the live set-up, and turns ExportLiveModule's
 * result into the return value and any error message.
 */
#include "hardware/ui/ModuleExportPrompt.h"

#include "hardware/AccessCodes.h"
#include "hardware/ModuleLibrary.h"
#include "hardware/ui/CSaveModuleInfoDialog.h"
#include "platform/ini/LangText.h"
#include "platform/win/WinTypes.h"

bool ExportModuleFile(QWidget* parent, const LibraryPrompts& prompts)
{
    if (!prompts.saveFile)
        return false;
    const QString chosen = prompts.saveFile(parent, QStringLiteral("*.mzxx|*.mzxx||"));
    if (chosen.isEmpty())
        return false;
    const QString path = vx::ModuleExportPath(chosen);
    // Without the factory flag this fixed placeholder is exported, and cancelling the description
    // dialog stops the export before anything is written.
    QString description = QStringLiteral("^^^^^");
    if (g_factoryFlag) {
        CSaveModuleInfoDialog dialog(parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        description = dialog.Description();
    }
    auto report = [&](int key) {
        if (prompts.message)
            prompts.message(parent, LoadLangText(g_langText, "DIALOG_SMARTSET", key),
                            LoadLangText(g_langText, "DIALOG_SMARTSET", 1006), MB_OK | MB_ICONERROR);
    };
    switch (vx::ExportLiveModule(path, description)) {
    case vx::ModuleExport::Written:
        return true;
    case vx::ModuleExport::CopyFailed:
        report(1019);
        // A failed copy still returns true after its message, so the caller treats the file as
        // exported.
        return true;
    default:
        report(1018);
        return false;
    }
}
