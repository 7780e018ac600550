/*
 * Lists the cards by position and passes the chosen position to the panel. Overwrite ends the
 * dialog only when the panel reports success. Save to file hands over the current time and leaves
 * the dialog open. The class's own accept is empty, so only the explicit base call in OnOverwrite
 * accepts.
 */
#include "hardware/ui/CReadBackDialog.h"

#include "hardware/ScreenParamDialogState.h"
#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CReadBackDialog::CReadBackDialog(ParamFilePanel& panel, QWidget* parent) : QDialog(parent), m_panel(panel)
{
    auto text = [](int key) { return LoadLangText(g_langText, "D2EDE", key); };
    setWindowTitle(text(1001));
    m_card = SetDlgCtrlId(new QComboBox(this), IDC_CARD);
    // Three found cards give entries 1, 2, 3; with none the list stays empty, the index is -1 and
    // both buttons do nothing.
    for (int n = 1; n <= g_foundCardCount; ++n)
        m_card->addItem(QString::number(n));
    if (m_card->count() > 0)
        m_card->setCurrentIndex(0);
    auto* overwrite = SetDlgCtrlId(new QPushButton(text(1005), this), IDC_OVERWRITE);
    auto* save = SetDlgCtrlId(new QPushButton(text(1006), this), IDC_SAVE_TO_FILE);
    // Neither button may become the default that Enter would press.
    overwrite->setAutoDefault(false);
    save->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(SetDlgCtrlId(new QLabel(text(1002), this), IDC_TEXT1), 0, 0);
    grid->addWidget(m_card, 0, 1);
    grid->addWidget(SetDlgCtrlId(new QLabel(text(1003), this), IDC_TEXT2), 1, 0, 1, 2);
    grid->addWidget(SetDlgCtrlId(new QLabel(text(1004), this), IDC_TEXT3), 2, 0, 1, 2);
    grid->addWidget(overwrite, 3, 0);
    grid->addWidget(save, 3, 1);
    connect(overwrite, &QPushButton::clicked, this, &CReadBackDialog::OnOverwrite);
    connect(save, &QPushButton::clicked, this, &CReadBackDialog::OnSaveToFile);
}

int CReadBackDialog::Card() const
{
    // Index 0 gives card 1, index 2 gives card 3.
    return m_card->currentIndex() + 1;
}

void CReadBackDialog::OnOverwrite()
{
    if (m_card->currentIndex() < 0)
        return;
    if (m_panel.Overwrite(Card()))
        QDialog::accept();
}

void CReadBackDialog::OnSaveToFile()
{
    if (m_card->currentIndex() >= 0)
        m_panel.SaveToFile(Card(), QDateTime::currentDateTime());
}
