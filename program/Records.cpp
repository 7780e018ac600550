/*
 * Makes the starting values of new areas and file items: the content alternative matching an area
 * Type, and a file item whose defaults follow its path's media kind.
 */
#include "program/Records.h"

#include "platform/sys/MediaKind.h"

namespace vx {

AreaContent MakeEmptyContent(int32_t type)
{
    switch (type) {
    case AREA_SINGLE_LINE_TEXT:
        return ItemList<SingleLineTextItem>{};
    case AREA_MULTI_TEXT:
        return ItemList<MultiTextItem>{};
    case AREA_FILE:
        return ItemList<FileItem>{};
    case AREA_CLOCK:
        return ClockRecord{};
    case AREA_MIRROR:
        return MirrorRecord{};
    case AREA_GRID:
        return ItemList<GridItem>{};
    case AREA_TIME:
        return TimeRecord{};
    // A Type outside 1-7, such as 0, gets monostate, so every typed content accessor of the area
    // returns null.
    default:
        return std::monostate{};
    }
}

FileItem MakeFileItem(const QString& path, const QString& guid)
{
    FileItem item;
    item.FileName = path;
    item.Guid = guid;
    item.FileType = GetMediaKind(path);
    if (item.FileType == MEDIA_TEXT) {
        item.FontName = u"Arial";
        item.FontSize = 12;
        item.FontColor = 0xFFFFFF;
        // Text files replace the all-zero colour style of a media file with the text-item
        // defaults.
        static_cast<ColourStyleFields&>(item) = ColourStyleFields{};
        item.StyleColor = 0x0000FF;
    }
    return item;
}

} // namespace vx
