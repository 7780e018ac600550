// The rules of the rich-text editor's item settings that need no window.
#pragma once

namespace vx {

// The colour style of a list entry of the colour-style list: entries above 15 skip style 16.
inline int ColorStyleOfIndex(int index)
{
    return index > 15 ? index + 1 : index;
}
// The list entry of a colour style.
inline int IndexOfColorStyle(int colorStyle)
{
    return colorStyle > 16 ? colorStyle - 1 : colorStyle;
}

// How many of the six colour buttons a colour style uses (0..6); -1 for 16 and styles above 33,
// which leave the buttons as they are.
int ColorButtonsOfStyle(int colorStyle);

// Line and character spacing values of the editor's number boxes: 0..256.
inline int ClampSpacingValue(int v)
{
    return v < 0 ? 0 : v > 256 ? 256 : v;
}

// Whether the effect colour matters for a text effect (shadows and outline).
inline bool EffectUsesStyleColor(int wordStyle)
{
    return wordStyle >= 1 && wordStyle <= 3;
}

} // namespace vx
