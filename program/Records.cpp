#include "program/Records.h"

#include "platform/sys/MediaKind.h"

namespace vx {

AreaContent MakeEmptyContent(int32_t type)
{
    switch (type) {
    case AREA_SINGLE_LINE_TEXT: return ItemList<SingleLineTextItem>{};
    case AREA_MULTI_TEXT: return ItemList<MultiTextItem>{};
    case AREA_FILE: return ItemList<FileItem>{};
    case AREA_CLOCK: return ClockRecord{};
    case AREA_MIRROR: return MirrorRecord{};
    case AREA_GRID: return ItemList<GridItem>{};
    case AREA_TIME: return TimeRecord{};
    default: return std::monostate{};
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
        item.Color1 = 0x0000FF;
        item.Color2 = 0xFFFF00;
        item.Color3 = 0x00FF00;
        item.Color4 = 0x00FFFF;
        item.Color5 = 0xFF0000;
        item.Color6 = 0xFF00FF;
        item.StyleColor = 0x0000FF;
    }
    return item;
}

} // namespace vx
