// The records of the program model: the screen, its programs, their areas and the content of
// each area type. Field names are the attribute names of the program file.
//
// Durations are in tenths of a second unless a field says otherwise; positions and sizes are
// screen pixels; colours are 0x00BBGGRR. Text fields are fixed-length UTF-16 fields.
#pragma once

#include "program/FixedText.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vx {

using Colour = uint32_t;

enum NodeKind : int32_t { NODE_SCREEN = 1, NODE_PROGRAM = 2, NODE_AREA = 3 };

enum AreaType : int32_t {
    AREA_SINGLE_LINE_TEXT = 1,
    AREA_MULTI_TEXT = 2,
    AREA_FILE = 3,
    AREA_CLOCK = 4,
    AREA_MIRROR = 5,
    AREA_GRID = 6,
    AREA_TIME = 7,
};
inline bool IsKnownAreaType(int32_t type)
{
    return type >= AREA_SINGLE_LINE_TEXT && type <= AREA_TIME;
}

// Value ranges the model keeps fields within.
inline constexpr int32_t kMaxBorderStyle = 12;
inline constexpr int32_t kMaxBackMode = 124;
inline constexpr int32_t kFirstFlashBackMode = 75;
inline constexpr int32_t kMaxTransitionKind = 61; // 0 none, 1 random, 2-61 effects
inline constexpr int32_t kMaxWordStyle = 6;
inline constexpr int32_t kMaxColorStyle = 33;
inline constexpr int32_t kMaxRotateValue = 3;
inline constexpr int32_t kMaxParticleValue = 4;
inline constexpr int32_t kMaxParticlePicIndex = 14;

struct ScreenRecord;
struct ProgramRecord;
struct AreaRecord;

struct ScreenRecord {
    FixedText<32> Name = u"LED";
    int32_t ScreenFlag = 1; // run time only
    int32_t Width = 256;
    int32_t Height = 256;
    void* OutputWnd = nullptr; // the output window; run time only
};

struct ProgramRecord {
    std::vector<std::u16string> Musics; // background music paths in play order
    int32_t Number = 0;                 // not stored
    FixedText<32> Name;
    Colour BackColor = 0;
    FixedText<260> BackPicture;
    int32_t StopType = 0;           // 0 by content (RealTime), 1 fixed PlayTime
    int32_t PlayTime = 0;           // whole seconds
    int32_t RealTime = 0;           // computed by ComputePlayTimes
    ScreenRecord* Screen = nullptr; // run time only
};

// The in, stay and out effects of an item with their times; every kind of item but the clock,
// mirror and timer areas' records carries them, with the same defaults.
struct TransitionFields {
    int32_t InStyle = 1;
    int32_t DelayStyle = 0;
    int32_t OutStyle = 0;
    int32_t InTime = 5;
    int32_t DelayTime = 50;
    int32_t OutTime = 0;
};

// The multi-colour style of a text with its six colours. The defaults are those of a text item;
// a media file that is not text has them all 0 (kNoColourStyle).
struct ColourStyleFields {
    int32_t ColorStyle = 0;
    Colour Color1 = 0x0000FF, Color2 = 0xFFFF00, Color3 = 0x00FF00, Color4 = 0x00FFFF, Color5 = 0xFF0000,
           Color6 = 0xFF00FF;
};
inline constexpr ColourStyleFields kNoColourStyle{0, 0, 0, 0, 0, 0, 0};

// The records name their fields as the files do: the sub-records are bases, so `item.InStyle`
// and `item.Color1` read as before; the files' field order is the serialiser's, not this one.
struct SingleLineTextItem : TransitionFields, ColourStyleFields {
    FixedText<260> FileName;
    FixedText<64> Guid;
    FixedText<32> FontName = u"Arial";
    int32_t FontSize = 12;
    int32_t Bold = 0;
    int32_t UnderLine = 0;
    int32_t Italic = 0;
    Colour FontColor = 0xFFFFFF;
    int32_t WordStyle = 0;
    Colour StyleColor = 0x0000FF;
    float StepPixel = 1.0f; // pixels per frame; 0 stands for 0.5
    int32_t StopType = 1;   // 0 scrolls for LeftMoveTime, otherwise for PlayCount passes
    int32_t PlayCount = 1;
    int32_t IsContinue = 0;
    int32_t LeftMoveTime = 50;
    int32_t RotateValue = 0;
    int32_t Playtime = 0;
    int32_t IsLeftMove = 1; // 0 pages, 1 scrolls left, 2 scrolls right
    int32_t FileType = 5;
    int32_t PageCount = 0; // pages, or the strip length of a scrolling item
};

struct MultiTextItem : TransitionFields, ColourStyleFields {
    FixedText<260> FileName;
    FixedText<64> Guid;
    int32_t IsVertical = 0;
    int32_t WordStyle = 0;
    Colour StyleColor = 0x00FF00;
    int32_t Playtime = 55;
    int32_t FileType = 6;
    int32_t PageCount = 0;
    int32_t RotateValue = 0;
};

// Defaults are those of a media file that is not a text file; MakeFileItem sets the rest.
struct FileItem : TransitionFields, ColourStyleFields {
    FileItem() : ColourStyleFields(kNoColourStyle) {}

    FixedText<260> FileName; // full path of the media file
    FixedText<64> Guid;
    FixedText<32> FontName;
    int32_t FontSize = 0;
    int32_t Bold = 0;
    int32_t UnderLine = 0;
    int32_t Italic = 0;
    Colour FontColor = 0;
    int32_t WordStyle = 0;
    Colour StyleColor = 0;
    int32_t AlignStyle = 0;
    int32_t IsVertical = 0;
    int32_t PicShowMode = 0;
    int32_t VedioStartTime = 0;
    int32_t Playtime = 55;
    int32_t FileType = -1;
    int32_t PageCount = 0;
};

struct GridItem : TransitionFields {
    FixedText<260> FileName;
    FixedText<64> Guid;
    int32_t IsShowCaption = 0;
    int32_t IsFixedColumns = 0;
    int32_t LineWidth = 1;
    Colour LineColor = 0x8241E2;
    int32_t Playtime = 55;
    int32_t PageCount = 1;
    int32_t FileType = 6;
};

struct ClockRecord {
    int32_t ShowType = 0; // 0 analog, 1 digital, 2 Flash clock
    FixedText<256> ShowStr;
    FixedText<32> ShowStrFont_FontName = u"Arial";
    int32_t ShowStrFont_FontSize = 12;
    Colour ShowStrFont_FontColor = 0x8241E2;
    int32_t ShowStrFont_FontBold = 0;
    int32_t ShowStrFont_FontItalic = 0;
    int32_t ShowStrFont_FontUnderLine = 0;
    int32_t TimeLagType = 0;
    int32_t HourNum = 0;
    int32_t MiniteNum = 0;
    int32_t SecondNum = 0;
    int32_t ClockType = 0;
    Colour HourMarkColor = 0x00FF00;
    int32_t HourMarkType = 0;
    int32_t HourMarkWidth = 4;
    Colour MiniteMarkColor = 0x00FFFF;
    int32_t MiniteMarkType = 0;
    int32_t MiniteMarkWidth = 2;
    Colour HourPointerColor = 0x8241E2;
    Colour MinitePointerColor = 0xFFFF00;
    Colour SecondPointerColor = 0x0000FF;
    int32_t IsShowDate = 0;
    FixedText<32> DateFont_FontName = u"Arial";
    int32_t DateFont_FontSize = 12;
    Colour DateFont_FontColor = 0x8241E2;
    int32_t DateFont_FontBold = 0;
    int32_t DateFont_FontItalic = 0;
    int32_t DateFont_FontUnderLine = 0;
    int32_t IsShowCalendar = 0;
    int32_t IsShowWeek2 = 0;
    int32_t ShowFormat = 0;
    int32_t IsShowYear = 1;
    int32_t IsShowWeek = 0;
    int32_t IsShowMonth = 1;
    int32_t IsShowDay = 1;
    int32_t IsShowHour = 1;
    int32_t IsShowMinite = 1;
    int32_t IsShowSecond = 1;
    int32_t IsHalfDay = 0;
    int32_t IsShowCalendarYear = 0;
    int32_t IsShowCalendarMonthAndDay = 0;
    int32_t HourType = 0;
    int32_t YearType = 0;
    int32_t IsMutleLineShow = 0;
    FixedText<32> DateTimeFont_FontName = u"Arial";
    int32_t DateTimeFont_FontSize = 12;
    Colour DateTimeFont_FontColor = 0x8241E2;
    int32_t DateTimeFont_FontBold = 0;
    int32_t DateTimeFont_FontItalic = 0;
    int32_t DateTimeFont_FontUnderLine = 0;
    int32_t SwfClockIndex = 0;
};

struct MirrorRecord {
    int32_t MirrorType = 0;   // 0 another area, 1 a window by title, 2 a desktop rectangle
    int32_t MirrorAreaNo = 0; // ID of the source area
    FixedText<256> WindowText;
    int32_t hWnd = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 128;
    int32_t Bottom = 128;
};

struct TimeRecord {
    int32_t TimeType = 0;
    int32_t ShowType = 0;
    int32_t nYear = 0;
    int32_t nMonth = 0;
    int32_t nDay = 0;
    int32_t nHour = 0;
    int32_t nMinute = 0;
    int32_t nSecond = 0;
    int32_t IsShowDay = 1;
    int32_t IsShowHour = 0;
    int32_t IsShowMinute = 0;
    int32_t IsShowSecond = 0;
    int32_t IsMutleLineShow = 0;
    FixedText<128> ShowStr;
    Colour TimeStrColor = 0x0000FF;
    FixedText<32> ShowStrFont_FontName = u"Arial";
    int32_t ShowStrFont_FontSize = 12;
    Colour ShowStrFont_FontColor = 0x0000FF;
    int32_t ShowStrFont_FontBold = 0;
    int32_t ShowStrFont_FontItalic = 0;
    int32_t ShowStrFont_FontUnderLine = 0;
};

template <class T>
using ItemList = std::vector<T>;

// The content of an area, matching its Type: an item list for types 1, 2, 3 and 6, a clock,
// mirror or timer record for 4, 5 and 7, and nothing for a Type outside 1-7.
using AreaContent = std::variant<std::monostate, ItemList<SingleLineTextItem>, ItemList<MultiTextItem>,
                                 ItemList<FileItem>, ClockRecord, MirrorRecord, ItemList<GridItem>, TimeRecord>;

struct AreaRecord {
    AreaContent Content;
    int32_t ID = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    FixedText<64> Name;
    int32_t ZOrder = 0;
    int32_t Type = 0;
    int32_t BorderWidth = 0; // border style number
    Colour BorderColor = 0;
    int32_t BackMode = 0;
    int32_t BackPosition = 0;
    Colour BackColor = 0;
    Colour BackColor2 = 0;
    int32_t IsTransparent = 0;
    int32_t PlayTime = 0;
    int32_t AlphaValue = 0;
    int32_t WaterBorderWidth = 0;     // border thickness in pixels
    ProgramRecord* Program = nullptr; // run time only
    ScreenRecord* Screen = nullptr;   // run time only
    int32_t ParticleValue = 0;
    int32_t ParticlePicIndex = 0;
    Colour ParticleColor = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }

    // Typed access to the content; null when the content is of another kind.
    ItemList<SingleLineTextItem>* SingleLineItems() { return std::get_if<ItemList<SingleLineTextItem>>(&Content); }
    ItemList<MultiTextItem>* MultiTextItems() { return std::get_if<ItemList<MultiTextItem>>(&Content); }
    ItemList<FileItem>* FileItems() { return std::get_if<ItemList<FileItem>>(&Content); }
    ItemList<GridItem>* GridItems() { return std::get_if<ItemList<GridItem>>(&Content); }
    ClockRecord* Clock() { return std::get_if<ClockRecord>(&Content); }
    MirrorRecord* Mirror() { return std::get_if<MirrorRecord>(&Content); }
    TimeRecord* Time() { return std::get_if<TimeRecord>(&Content); }
    const ItemList<SingleLineTextItem>* SingleLineItems() const
    {
        return std::get_if<ItemList<SingleLineTextItem>>(&Content);
    }
    const ItemList<MultiTextItem>* MultiTextItems() const { return std::get_if<ItemList<MultiTextItem>>(&Content); }
    const ItemList<FileItem>* FileItems() const { return std::get_if<ItemList<FileItem>>(&Content); }
    const ItemList<GridItem>* GridItems() const { return std::get_if<ItemList<GridItem>>(&Content); }
    const ClockRecord* Clock() const { return std::get_if<ClockRecord>(&Content); }
    const MirrorRecord* Mirror() const { return std::get_if<MirrorRecord>(&Content); }
    const TimeRecord* Time() const { return std::get_if<TimeRecord>(&Content); }
};

// The default content of an area of `type` (an empty item list, or a record with its
// defaults); nothing for a type outside 1-7.
AreaContent MakeEmptyContent(int32_t type);

// A file item for `path` with the defaults of its media kind (text files get a font and colours).
FileItem MakeFileItem(const QString& path, const QString& guid);

// One entry of the play list: a program and its areas in play order. Borrows the tree's records.
struct PlayEntry {
    ProgramRecord* Program = nullptr;
    std::vector<AreaRecord*> Areas;
};
using PlayList = std::vector<PlayEntry>;

} // namespace vx
