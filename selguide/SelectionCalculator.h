// The calculation behind Form1: from the texts of its boxes and the entries chosen in its
// choice boxes, what every result label shows, which boxes the calculation corrects and which
// controls turn red. The working values carry over from one calculation to the next, so a
// value that cannot be computed this time (a zero divisor, an unknown model) keeps the last
// one; before the first calculation they are 0.
#pragma once

#include "selguide/GreyTables.h"

#include <QSet>
#include <QString>

#include <optional>

// What the calculation reads from Form1; a choice box without a selection holds -1.
struct FormInputs {
    QString Combo4;  // card model, the text of the box
    int Combo2 = -1; // scan
    int Combo3 = -1; // frame rate
    int Combo5 = -1; // grey levels
    int Combo6 = -1; // shift clock
    int Combo7 = -1; // refresh multiple
    int Combo8 = -1; // grey mode
    QString Text1;   // screen width
    QString Text2;   // screen height
    QString Text5;   // module width
    QString Text6;   // module height
    QString Text7;   // data groups of a module
    QString Text8;   // width one card drives
    QString Text9;   // height one card drives
    QString Text10;  // HS active time, units of 8 ns
    QString Text11;  // OE blanking time, units of 8 ns
};

// What Form1 shows after a calculation. Texts use CR LF between lines.
struct FormOutputs {
    // The choice boxes' entries (a box without a selection gets its start entry).
    int Combo2 = 0, Combo3 = 0, Combo5 = 0, Combo6 = 0, Combo7 = 0, Combo8 = 0;
    // New texts of the card load boxes when the load was cut down to the screen.
    std::optional<QString> Text8, Text9;
    // The feature list; unset for a model text outside the list (the label keeps its text).
    std::optional<QString> Label2;
    QString Label12, Label13, Label14, Label15; // modules across and down, with their captions
    QString Label23;                            // rows per data group
    QString Label49, Label50;                   // largest card load width and height
    QString Label28;                            // recording time
    QString Label31, Label33, Label5;           // cards across, down and in total
    QString Label38, Label39;                   // HS and OE times in ns
    QString Label44;                            // refresh rate
    QString Label46;                            // brightness efficiency
    QString Label48;                            // input errors, one per line
    // Names of the boxes and result labels to show in red; the others of the
    // colourable controls (ColouredControls()) are black.
    QSet<QString> red;
};

class SelectionCalculator {
public:
    SelectionCalculator();

    // (Re)fills the grey tables.
    void changshu_initial();

    // One calculation.
    FormOutputs parameter_calculate1(const FormInputs& in);

    // The boxes and result labels whose colour every calculation sets.
    static const QStringList& ColouredControls();

    const GreyTables& Tables() const { return m_tables; }

private:
    GreyTables m_tables;
    // Working values kept between calculations, stored as 32-bit floats as computed
    // (the recording time as a double).
    float m_across = 0, m_down = 0;
    float m_rowsPerGroup = 0;
    float m_maxHeight = 0, m_maxWidth = 0;
    double m_seconds = 0;
    float m_cardsAcross = 0, m_cardsDown = 0;
    float m_refresh = 0, m_efficiency = 0;
};
