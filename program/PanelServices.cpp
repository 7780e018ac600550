/*
 * Lists the PanelServices hooks left unbound, in declaration order: each std::function counts as
 * bound by its bool conversion, and the renderer when its pointer is not null.
 */
#include "program/PanelServices.h"

namespace vx {

std::vector<std::string> UnboundServices(const PanelServices& s)
{
    std::vector<std::string> missing;
    auto check = [&](bool bound, const char* name) {
        if (!bound)
            missing.emplace_back(name);
    };
    // An empty std::function converts to false, so each unset hook adds its name here.
    check(bool(s.messageBox), "messageBox");
    check(bool(s.openFiles), "openFiles");
    check(bool(s.openFile), "openFile");
    check(bool(s.openWithShell), "openWithShell");
    check(bool(s.editText), "editText");
    check(bool(s.editRichText), "editRichText");
    check(bool(s.editGrid), "editGrid");
    check(bool(s.probeMedia), "probeMedia");
    check(bool(s.chooseFont), "chooseFont");
    check(bool(s.pickWindow), "pickWindow");
    check(bool(s.pickRectangle), "pickRectangle");
    check(s.renderer != nullptr, "renderer");
    return missing;
}

} // namespace vx
