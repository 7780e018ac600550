// The calculator's window: the inputs of the screen, module and card in their frames, the
// results beside them, and the list of input errors. The window only gathers what its
// controls hold and shows what SelectionCalculator computes.
//
// Timer1 runs the calculation every second; a change of any box or choice starts its second
// anew, so results follow typing one second after the last keystroke.
#pragma once

#include "selguide/SelectionCalculator.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

    // Fills the tables, selects the start entries and calculates once (run by the constructor).
    void Form_Load();
    // Starts Timer1's second anew.
    void parameter_calculate();
    // One calculation, shown at once.
    void parameter_calculate1();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A box's Change: the text is corrected in place, then the timer starts anew.
    void OnTextChange(QLineEdit* box);
    FormInputs Inputs() const;
    void Show(const FormOutputs& out);

    SelectionCalculator m_calc;
    bool m_centred = false;

    QTimer* Timer1;
    QComboBox *Combo2, *Combo3, *Combo4, *Combo5, *Combo6, *Combo7, *Combo8;
    QLineEdit *Text1, *Text2, *Text5, *Text6, *Text7, *Text8, *Text9, *Text10, *Text11;
    QLabel *Label2, *Label5, *Label12, *Label13, *Label14, *Label15, *Label23, *Label28, *Label31, *Label33, *Label38,
        *Label39, *Label44, *Label46, *Label48, *Label49, *Label50;
};
