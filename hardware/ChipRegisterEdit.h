// The chip register editor's values without its widgets: the five timing values and the four
// register groups of the parameter block as the editor shows them (decimal timing, each
// register byte as two hexadecimal characters), and how they are written back.
#pragma once

#include <QString>

struct ScreenParams;

struct ChipRegisterValues {
    // Data latch, global latch, command enable, output enable (bytes 85..88), scan cycle (word 77).
    QString timing[5];
    struct Group {
        bool checked = false; // enable byte other than 255
        QString enable;       // enable byte (bytes 73..76), hexadecimal
        QString word[3][2];   // red, green, blue: high and low byte, hexadecimal
    } groups[4];
};

// A register byte as the editor shows it: "%2x" (lower case, a single digit padded with a space).
QString RegisterByteText(unsigned value);

// The values the editor opens with, from a copy of the parameter block.
ChipRegisterValues ReadChipRegisters(const ScreenParams& params);

// Unchecking a group marks it unused: its enable byte reads "ff".
void UncheckRegisterGroup(ChipRegisterValues& values, int group);

// Writes the values into `params`: timing bytes as their low byte, the scan cycle as its low 16
// bits, each register byte from at most two hexadecimal digits (leading spaces skipped). A field
// whose text is empty or not a number keeps the value it has in `params`.
void StoreChipRegisters(const ChipRegisterValues& values, ScreenParams* params);
