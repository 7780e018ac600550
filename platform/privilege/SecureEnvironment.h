// The environment of a start in secure mode. With a file capability the loader runs the program
// in secure mode: it ignores LD_* itself, but Qt and the toolkits below it still take folders of
// plugins and other loadable code from the environment, and the user who starts the program
// chooses the environment. Those variables are removed before anything of Qt starts. No Qt here.
#pragma once

#include <span>

namespace vxpriv {

// Whether the loader started this process in secure mode (AT_SECURE of the auxiliary vector):
// set-user-id, set-group-id or a file capability.
bool InSecureMode();

// The variables that name folders or files of code (plugins, modules, drivers) or files that
// name such code (configurations, registries), for Qt and the libraries it and FFmpeg load.
std::span<const char* const> CodePathVariables();

// Removes every variable of CodePathVariables() when `secure`; returns how many were set.
int DropCodePathVariables(bool secure);

} // namespace vxpriv
