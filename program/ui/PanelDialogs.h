// The dialogs behind the editor panels' hooks: message boxes, file dialogs, the item editors,
// the font dialog and the screen pickers.
#pragma once

#include "program/PanelServices.h"
#include "program/ProgramFolder.h"

class QWidget;

namespace vx {

// Services that show real dialogs over `parent`; `renderer` renders the page caches.
PanelServices MakePanelServices(IPageRenderer* renderer, const ProgramFolder& folder, QWidget* parent = nullptr);

} // namespace vx
