// The icons of the program's two file types (data/mzxx.ico, data/lpgm.ico), drawn here.
#pragma once

#include <QImage>

namespace vx::shipdata {

// A module information file: a document carrying an LED module's grid of pixels.
QImage MakeModuleFileIcon(int size);
// A program file: a document carrying a small screen with a play mark.
QImage MakeProgramFileIcon(int size);

} // namespace vx::shipdata
