// The chip register editor's values: how the block's timing and register words are shown, and
// how the edited texts are written back, including out-of-range, unused and unreadable fields.
#include "hardware/ChipRegisterEdit.h"

#include "platform/wire/ScreenParams.h"

#include <gtest/gtest.h>

namespace sp = vx::sp;

namespace {

// Fills timing bytes 0 and 3, the register word, and the four groups' enable bytes and some of
// their words. Every other byte of the block stays 0.
ScreenParams Block()
{
    ScreenParams p{};
    p.setU8(sp::kChipTiming + 0, 12);
    p.setU8(sp::kChipTiming + 3, 200);
    p.setU16(sp::kChipRegisterWord, 1234);
    p.setU8(sp::kRegEnable + 0, 4);
    // An enable byte of 255 shows its group unchecked, as for groups 1 and 3 here.
    p.setU8(sp::kRegEnable + 1, 255);
    p.setU8(sp::kRegEnable + 2, 0x10);
    p.setU8(sp::kRegEnable + 3, 255);
    p.setU16(sp::kRegGroup1, 0x1A05);
    p.setU16(sp::kRegGroup1 + 4, 0xFFFF);
    p.setU16(sp::kRegGroup4 + 2, 0x0100);
    return p;
}

} // namespace

TEST(ChipRegisterEdit, ShowsDecimalTimingAndPaddedLowerCaseHex)
{
    const ChipRegisterValues v = ReadChipRegisters(Block());
    // timing[4] shows the two-byte register word rather than a timing byte.
    EXPECT_EQ(v.timing[0], "12");
    EXPECT_EQ(v.timing[3], "200");
    EXPECT_EQ(v.timing[4], "1234");
    // Bytes are shown as two lower-case hex digits padded with a space, so 4 reads " 4".
    EXPECT_EQ(v.groups[0].enable, " 4");
    EXPECT_TRUE(v.groups[0].checked);
    EXPECT_FALSE(v.groups[1].checked);
    EXPECT_EQ(v.groups[1].enable, "ff");
    EXPECT_EQ(v.groups[2].enable, "10");
    // Each word splits into its high byte at [0] and its low byte at [1], so 0x1A05 gives "1a" and
    // " 5". word[2] is the word four bytes past the group start.
    EXPECT_EQ(v.groups[0].word[0][0], "1a");
    EXPECT_EQ(v.groups[0].word[0][1], " 5");
    EXPECT_EQ(v.groups[0].word[2][0], "ff");
    EXPECT_EQ(v.groups[3].word[1][0], " 1");
    EXPECT_EQ(v.groups[3].word[1][1], " 0");
}

TEST(ChipRegisterEdit, UnchangedValuesStoreBackTheSameBlock)
{
    const ScreenParams original = Block();
    ScreenParams out{};
    // Storing into a zeroed block shows that every byte coming back was written from the shown
    // texts.
    StoreChipRegisters(ReadChipRegisters(original), &out);
    for (std::size_t off : {sp::kChipTiming, sp::kChipTiming + 3, sp::kRegEnable, sp::kRegEnable + 1,
                            sp::kRegEnable + 2, sp::kRegEnable + 3})
        EXPECT_EQ(out.u8(off), original.u8(off)) << off;
    // Each group holds three words, two bytes apart.
    for (std::size_t g : {sp::kRegGroup1, sp::kRegGroup2, sp::kRegGroup3, sp::kRegGroup4})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out.u16(g + 2 * c), original.u16(g + 2 * c)) << g << " " << c;
    EXPECT_EQ(out.u16(sp::kChipRegisterWord), 1234);
}

TEST(ChipRegisterEdit, EditedTextsAreStoredAsTheirLowBytesAndWords)
{
    ScreenParams p = Block();
    ChipRegisterValues v = ReadChipRegisters(p);
    v.timing[0] = "300";   // data latch: 300 mod 256
    v.timing[4] = "70000"; // scan cycle: 70000 mod 65536
    // Hex reading ignores case and a leading space, so "A" and " f" make 0x0A0F.
    v.groups[0].word[1][0] = "A";
    v.groups[0].word[1][1] = " f";
    v.groups[2].word[0][0] = "7g"; // reading stops at the first non-digit
    UncheckRegisterGroup(v, 0);    // unused now; its words keep what is shown
    StoreChipRegisters(v, &p);
    EXPECT_EQ(p.u8(sp::kChipTiming), 44);
    EXPECT_EQ(p.u16(sp::kChipRegisterWord), 4464);
    // An unchecked group stores 255 as its enable byte.
    EXPECT_EQ(p.u8(sp::kRegEnable), 255);
    EXPECT_EQ(p.u16(sp::kRegGroup1), 0x1A05);
    EXPECT_EQ(p.u16(sp::kRegGroup1 + 2), 0x0A0F);
    // The high byte reads 7 and the low byte stays 0, taken from the group's unset word.
    EXPECT_EQ(p.u16(sp::kRegGroup3), 0x0700);
}

TEST(ChipRegisterEdit, EmptyOrUnreadableFieldsKeepTheBlocksValue)
{
    ScreenParams p = Block();
    ChipRegisterValues v = ReadChipRegisters(p);
    // Empty, blank and unreadable texts are skipped, so the block keeps 200, 1234, enable 4 and
    // both bytes of 0x1A05.
    v.timing[3] = "";
    v.timing[4] = "";
    v.groups[0].enable = "  ";
    v.groups[0].word[0][0] = "zz";
    v.groups[0].word[0][1] = "";
    StoreChipRegisters(v, &p);
    EXPECT_EQ(p.u8(sp::kChipTiming + 3), 200);
    EXPECT_EQ(p.u16(sp::kChipRegisterWord), 1234);
    EXPECT_EQ(p.u8(sp::kRegEnable), 4);
    EXPECT_EQ(p.u16(sp::kRegGroup1), 0x1A05);
}
