/*
 * Builds the store prompt: a question icon and a text above four buttons. Each button records its
 * StoreChoice in m_choice and ends the dialog with that choice as the exec result through Choose.
 * accept and reject do nothing, so only these buttons and the close box end the dialog.
 */
#include "hardware/ui/CTipsDialog.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CTipsDialog::CTipsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("提示"));
    auto text = [](const char* section, int key) { return LoadLangText(g_langText, section, key); };
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* prompt = SetDlgCtrlId(new QLabel(text("D2EDE", 1017), this), IDC_TEXT);
    prompt->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(prompt, 1);

    auto* buttons = new QHBoxLayout;
    // The stay button takes its text from another section than the other three buttons.
    const struct {
        int id;
        const char* section;
        int key;
        int choice;
    } rows[] = {
        {IDC_STORE_ALL, "D2EDE", 1018, kStoreChoiceAll},
        {IDC_NO_STORE, "D2EDE", 1019, kStoreChoiceNone},
        {IDC_STORE_CASCADE, "D2EDE", 1020, kStoreChoiceCascade},
        {IDC_STAY, "DIALOG_BRIGHTNESSSET", 1004, kStoreChoiceStay},
    };
    for (const auto& row : rows) {
        auto* button = SetDlgCtrlId(new QPushButton(text(row.section, row.key), this), row.id);
        button->setAutoDefault(false);
        const int choice = row.choice;
        // The choice is captured by value, so each button reports its own StoreChoice.
        connect(button, &QPushButton::clicked, this, [this, choice] { Choose(choice); });
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void CTipsDialog::Choose(int choice)
{
    m_choice = choice;
    // The choice is also the dialog's result code, so exec() returns the same value as m_choice.
    done(choice);
}

void CTipsDialog::closeEvent(QCloseEvent* event)
{
    // The close is accepted and then reported as stay, so exec() returns kStoreChoiceStay.
    event->accept();
    Choose(kStoreChoiceStay);
}
