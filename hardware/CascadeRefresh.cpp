/*
 * Pushes the cascade in a fixed order: renumber, wait 10 ms, send the parameters, wait 1 ms, then
 * draw. Any unset callback is skipped, and without outputFrameSize the result is false, so no
 * overflow is reported.
 */
#include "hardware/CascadeRefresh.h"

#include "hardware/CardLayoutModel.h"

bool SendCascade(const CascadeLinks& links, const CardLayout& layout)
{
    const auto wait = [&](unsigned ms) {
        if (links.waitWithMessages)
            links.waitWithMessages(ms);
    };
    if (links.deviceCommand)
        links.deviceCommand(kCascadeCommandRenumber);
    wait(10);
    if (links.deviceCommand)
        links.deviceCommand(kCascadeCommandParams);
    wait(1);
    if (links.showCardLayout)
        links.showCardLayout();
    if (!links.outputFrameSize)
        return false;
    const auto [frameWidth, frameHeight] = links.outputFrameSize();
    const auto [right, bottom] = LayoutExtent(layout);
    return right > frameWidth || bottom > frameHeight;
}
