// Memory size and model name of a receiving card's controller type code.
#pragma once

#include <QString>

// 0 and 0xFF (the first family) give 1; 0x11..0x17 and 0x21..0x27 give 1, 2, 4, 8, 16, 32, 64;
// every other code (0x10 and 0x20 included) gives 0.
int GetControllerMemoryGB(int code);

// "K2 Vara-<n>GB" for 0x10..0x17, "K2 Pro-<n>GB" for 0x20..0x27 (n = 0, 1, 2, 4 ... 64);
// empty for every other code.
QString GetControllerModelName(int code);
