/*
 * Builds a form with one line edit per description field. Each edit gets the control id
 * IDC_FIRST_FIELD plus its index. On OK, accept reads the edits back by those ids in the same
 * order and stores their join as the description before closing. Description() holds a value only
 * after accept has run.
 */
#include "hardware/ui/CSaveModuleInfoDialog.h"

#include "hardware/ModuleInfoFile.h"
#include "platform/win/ui/DlgItem.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSaveModuleInfoDialog::CSaveModuleInfoDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("保存信息编辑"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* const labels[vx::kModuleDescriptionFields] = {"模格",    "具体型号", "模组宽高",
                                                              "HUB接口", "走线类型", "备注"};
    // The labels array and this loop share vx::kModuleDescriptionFields, so label i always sits
    // beside the edit whose id is IDC_FIRST_FIELD + i.
    for (int i = 0; i < vx::kModuleDescriptionFields; ++i) {
        auto* edit = SetDlgCtrlId(new QLineEdit(this), IDC_FIRST_FIELD + i);
        edit->setMinimumWidth(220);
        form->addRow(QString::fromUtf8(labels[i]), edit);
    }
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = SetDlgCtrlId(new QPushButton(QStringLiteral("OK"), this), IDC_OK);
    ok->setDefault(true);
    row->addWidget(ok);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &CSaveModuleInfoDialog::accept);
}

void CSaveModuleInfoDialog::accept()
{
    QStringList fields;
    for (int i = 0; i < vx::kModuleDescriptionFields; ++i)
        fields << GetDlgItem<QLineEdit>(this, IDC_FIRST_FIELD + i)->text();
    // The fields keep the form's top-to-bottom order, and an empty edit still takes its place in
    // the list as an empty string.
    m_description = vx::JoinModuleDescription(fields);
    QDialog::accept();
}
