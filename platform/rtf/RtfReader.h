// Reads RTF documents into the rich-text model (RtfModel.h).
//
// Understood: the font table with character sets (font names in the font's code page), the
// colour table, \f \fs \b \i \ul \cf \expnd \expndtw \plain, \ql \qc \qr \qj \sl \slmult \pard,
// \par \line \tab \page, \u with \uc, \'hh in the code page of the current font (or \ansicpg, or
// the legacy encoding for the default character set), the escaped characters and the usual
// typographic symbols. Destinations marked \* and those the model does not keep (style sheet,
// information, pictures, objects, headers, footers ...) are skipped. Unbalanced braces and
// groups nested beyond a fixed depth do not fail the read: extra closing braces are ignored,
// missing ones end at the end of the data, and groups past the depth limit are skipped.
#pragma once

#include "platform/rtf/RtfModel.h"

#include <QByteArray>

namespace vx {

inline constexpr int kRtfMaxGroupDepth = 256;

// False (and an empty document of one paragraph) when the data is not RTF (it must start with
// "{\rtf", blanks before it allowed).
bool ReadRtf(const QByteArray& data, RtfDocument& doc);

} // namespace vx
