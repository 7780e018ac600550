// The editor panels as the main window sees them: each panel view behind IEditorPanel.
#pragma once

#include "app/ui/MainWindowParts.h"
#include "program/PanelServices.h"
#include "program/ProgramFolder.h"

#include <memory>

// Makes the panel of `kind` as a child of `parent`; its dialogs and renderer come from `services`,
// which must outlive the panel.
std::unique_ptr<IEditorPanel> CreateEditorPanel(PanelKind kind, QWidget* parent, vx::PanelServices& services,
                                                const vx::ProgramFolder& folder);
