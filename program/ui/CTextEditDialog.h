// The modal editor of a single-line text item: the item's name and its text, which it writes
// back into the item's content file (FF FE and UTF-16LE) when the user saves. The caller takes
// m_name after an accepted run and renders the item again.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

class CTextEditDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 216,
        IDC_TEXT = 1004,
        IDC_NAME = 1005,
        IDC_SAVE = 1171,
        IDC_CANCEL = 1172,
        IDC_NAME_LABEL = 1333,
    };

    explicit CTextEditDialog(QWidget* parent = nullptr);

    // Binds the dialog to the content file and the name and reads the text: FF FE marks
    // UTF-16LE, anything else is text in the legacy encoding (as the renderer reads it). 1 when
    // the file could be opened, else 0 (the text stays empty; saving creates the file).
    int LoadTextFile(const QString& path, const QString& name);

    QString m_name;
    QString m_text;
    QString m_path;

public slots:
    // Writes the text (line breaks as CR LF) and ends the dialog with OK. When the file cannot
    // be written the dialog stays open with a message and the file keeps its old content.
    void OnSave();

protected:
    void showEvent(QShowEvent* e) override;
    // Shows an error; tests record it instead.
    virtual void ShowError(const QString& text);

private:
    QLineEdit* m_nameCtrl;
    QPlainTextEdit* m_textCtrl;
};
