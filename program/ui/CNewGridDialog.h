// Asks for the size of a new table: rows and columns, 1 to 999 each, both starting at 4.
#pragma once

#include <QDialog>

class QLineEdit;

class CNewGridDialog : public QDialog {
public:
    explicit CNewGridDialog(QWidget* parent = nullptr);

    int Rows() const;
    int Columns() const;

private:
    QLineEdit* m_rows;
    QLineEdit* m_columns;
};
