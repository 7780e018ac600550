// The smart set-up wizard's module export: the operator picks the file, gives the description
// (with the factory access level; else it stays empty), and the live set-up is written there and
// copied into module/999000/.
#pragma once

#include "hardware/ui/LibraryPrompts.h"

class QWidget;

// False when the operator cancelled or the file could not be written (the wizard stays open).
// A failed library copy is reported but the export counts as done.
bool ExportModuleFile(QWidget* parent, const LibraryPrompts& prompts);
