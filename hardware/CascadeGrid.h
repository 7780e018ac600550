// The cards of the cascade page as the page's grid holds them, without widgets: one copy of a
// CardCell per card, placed at its grid row and column (1-based; row 0 and column 0 are the
// grid's headers), the edits the page makes to them, the numbering along the eight cascade
// orders and the layout that follows from them.
#pragma once

#include "platform/wire/ScreenParams.h"

#include <QString>

#include <vector>

class CascadeGrid {
public:
    // rows x columns cards: copies of `cells` (rows x columns of them, in array order) placed at
    // their own row and column, or fresh cards (numbered row by row, 128 x 128, at 0, 0) for
    // null. Counts are limited to 0..255. Cells whose rows and columns do not cover every grid
    // position exactly once (a layout from a file) are placed in array order instead.
    void Show(int rows, int columns, const CardCell* cells);

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    bool Empty() const { return m_cells.empty(); }
    bool IsCard(int row, int column) const { return row >= 1 && column >= 1 && row <= m_rows && column <= m_columns; }
    // The card at grid row and column (both from 1); IsCard must hold.
    const CardCell& Card(int row, int column) const { return m_cells[Index(row, column)]; }

    // The card number (one byte) of one card. False when (row, column) is no card.
    bool SetNumber(int row, int column, unsigned number);
    // The width (height) of every card in the rows and columns given; the bounds are clipped
    // to the cards. False when none is inside.
    bool SetWidth(int minRow, int minColumn, int maxRow, int maxColumn, unsigned width);
    bool SetHeight(int minRow, int minColumn, int maxRow, int maxColumn, unsigned height);
    // Numbers every card 1, 2, ... along the path of the cascade order 0..7.
    void NumberInOrder(int order);

    // Chains the positions of the cards from their neighbours' sizes and replaces the cells of
    // `layout` with them, holding g_deviceMutex while the array is replaced.
    void ToLayout(CardLayout& layout);

    // The text of a card's grid cell.
    static QString CellText(const CardCell& card);

private:
    std::size_t Index(int row, int column) const
    {
        return std::size_t(row - 1) * std::size_t(m_columns) + std::size_t(column - 1);
    }
    template <typename Set>
    bool ForRange(int minRow, int minColumn, int maxRow, int maxColumn, Set set);

    int m_rows = 0;
    int m_columns = 0;
    std::vector<CardCell> m_cells; // row by row
};

// What a click on the order button `order` leaves to the page; `checked` is the button's
// state after the click toggled it.
struct OrderClick {
    bool checkAgain = false; // the click unchecked the current order's button: check it again
    int uncheck = -1;        // the button of the order that was current, to be unchecked
    bool renumbered = false; // the cards were numbered along the new order: push the layout
};

// The cascade order the page shows: byte 244 of the parameter block follows every chosen order.
class CascadeOrderChoice {
public:
    int Current() const { return m_current; }
    // The order read at opening.
    void Open(int order) { m_current = order; }
    OrderClick Click(int order, bool checked, ScreenParams& params, CascadeGrid& grid);

private:
    int m_current = 0;
};
