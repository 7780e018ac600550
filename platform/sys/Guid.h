// New GUID texts, used to name content files.
#pragma once

#include <QString>

// A new GUID as 36 upper-case characters "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", no braces.
// Safe to call from any thread; every call returns a new text.
QString NewGuidString();
