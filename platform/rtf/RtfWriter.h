// Writes the rich-text model (RtfModel.h) as an RTF document that the program and other RTF
// readers take: a font table with character sets (names in the font's code page where it has
// them), a colour table, full character formats per run, \uN? for text beyond ASCII.
#pragma once

#include "platform/rtf/RtfModel.h"

#include <QByteArray>

namespace vx {

QByteArray WriteRtf(const RtfDocument& doc);

} // namespace vx
