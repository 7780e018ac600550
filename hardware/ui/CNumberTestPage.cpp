/*
 * Builds the number page's grid and keeps the test object's number, the edit and the status line
 * in step. Typing stores the parsed number and writes it back only when the test object corrects
 * it. A spin arrow first takes the typed text, then moves the number and redraws the edit and
 * status.
 */
#include "hardware/ui/CNumberTestPage.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CNumberTestPage::CNumberTestPage(WizardTestLinks links, const char* section, Ids ids, QWidget* parent)
    : CWizardTestPage(std::move(links), section, parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(ids.title, Text(1001), this), 0, 0, 1, 3);
    layout->addWidget(AddLabel(ids.label, Text(1002), this), 1, 0);
    m_edit = AddNumberEdit(
        ids.edit, ids.spin,
        [this](int delta) {
            // The typed text is taken first so the step applies to what the edit shows, not to an
            // older stored number.
            Number() = EditNumber(m_edit);
            SpinNumber(delta);
            ShowNumberAndStatus();
        },
        this);
    layout->addWidget(m_edit, 1, 1);
    layout->addWidget(GetDlgItem<QWidget>(this, ids.spin), 1, 2);
    m_status = AddLabel(ids.status, Text(1003), this);
    layout->addWidget(m_status, 2, 0, 1, 3);
    layout->setRowStretch(3, 1);
    connect(m_edit, &QLineEdit::textChanged, this, &CNumberTestPage::OnNumberChange);
}

void CNumberTestPage::ShowNumberAndStatus()
{
    ShowNumber(m_edit, Number());
    ShowStatus();
}

void CNumberTestPage::ShowStatus()
{
    const unsigned n = Number();
    m_status->setText(n == 0 ? Text(1003) : FormatLangText(Text(1004), int(n)));
}

void CNumberTestPage::OnNumberChange()
{
    Number() = EditNumber(m_edit);
    // Only a corrected value is written back, and it is selected so the operator sees it and can
    // type over it.
    if (NumberCorrected()) {
        ShowNumber(m_edit, Number());
        m_edit->selectAll();
    }
    ShowStatus();
}
