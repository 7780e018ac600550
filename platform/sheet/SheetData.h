// The values of one worksheet as a spreadsheet file stores them, by row and column (both from
// 1), with the last row and column of the used range.
#pragma once

#include <QString>

#include <cstdint>
#include <unordered_map>

namespace vx {

enum class SheetValueKind { Empty, Integer, Number, String, Boolean, Date, Error };

struct SheetValue {
    SheetValueKind kind = SheetValueKind::Empty;
    int32_t integer = 0; // Integer
    double number = 0;   // Number, Date (the serial day), Boolean (0 or 1)
    QString text;        // String

    static SheetValue Int(int32_t v)
    {
        SheetValue s;
        s.kind = SheetValueKind::Integer;
        s.integer = v;
        return s;
    }
    static SheetValue Num(double v)
    {
        SheetValue s;
        s.kind = SheetValueKind::Number;
        s.number = v;
        return s;
    }
    static SheetValue Str(QString t)
    {
        SheetValue s;
        s.kind = SheetValueKind::String;
        s.text = std::move(t);
        return s;
    }
    static SheetValue Of(SheetValueKind k)
    {
        SheetValue s;
        s.kind = k;
        return s;
    }
};

// What we import of a sheet at most: the used range is cut to these bounds, and a range of
// more cells than kMaxSheetCells loses its last rows.
inline constexpr int kMaxSheetRows = 65536;
inline constexpr int kMaxSheetColumns = 256;
inline constexpr int64_t kMaxSheetCells = 1'000'000;

class SheetData {
public:
    // The used range ends here; 0 for an empty sheet.
    int LastRow() const { return m_lastRow; }
    int LastColumn() const { return m_lastCol; }
    // Extends the used range to (row, col) (a formatted cell without a value counts too);
    // false for a cell outside the bounds above.
    bool Touch(int row, int col);
    // Stores a value and extends the used range; false (nothing stored) outside the bounds.
    bool Set(int row, int col, SheetValue value);
    // The value at (row, col); the empty value where nothing is stored.
    const SheetValue& Value(int row, int col) const;
    // Cuts the used range so that it holds at most kMaxSheetCells cells.
    void CapUsedRange();

private:
    static uint64_t Key(int row, int col) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(col); }
    std::unordered_map<uint64_t, SheetValue> m_values;
    int m_lastRow = 0;
    int m_lastCol = 0;
};

} // namespace vx
