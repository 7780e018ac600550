/*
 * Shows the firmware files that vx::ListFirmwareFiles finds as one list, group after group, each
 * row in its group's colour and icon. Each row keeps its file path under Qt::UserRole, so OnOK
 * needs only the current item to set m_chosenPath and accept.
 */
#include "hardware/ui/CFpgaDialog.h"

#include "hardware/ui/OkCancelRow.h"
#include "platform/ini/LangText.h"
#include "platform/sys/AppDir.h"

#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Indexed by group: group 0 blue, 1 red, 2 green; the same colour serves for the icon and the row
// text.
constexpr QRgb kGroupColours[3] = {qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(0, 128, 0)};

// The group's 32 x 32 icon: a chip in the group's colour.
QIcon GroupIcon(QRgb colour)
{
    QPixmap picture(32, 32);
    // The transparent fill leaves only the drawn chip visible on the 32 x 32 pixmap.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(colour));
    p.drawRoundedRect(QRectF(4, 6, 24, 20), 3, 3);
    p.setBrush(Qt::white);
    // Four white 3 x 8 pins at x = 7, 13, 19 and 25; the last ends at 28, the right edge of the
    // 24-wide body drawn from x = 4.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(7 + i * 6, 12, 3, 8));
    return QIcon(picture);
}

} // namespace

CFpgaDialog::CFpgaDialog(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LoadLangText(g_langText, QStringLiteral("DIALOG_HARDUPDATE"), 1017));
    m_list = SetDlgCtrlId(new QListWidget(this), IDC_LIST);
    QFont font = m_list->font();
    font.setPixelSize(16);
    m_list->setFont(font);
    m_list->setIconSize(QSize(32, 32));
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QString set = QStringLiteral("DIALOG_BRIGHTNESSSET");
    const OkCancelRow buttons = MakeOkCancelRow(this, IDC_OK, LoadLangText(g_langText, set, 1003), IDC_CANCEL,
                                                LoadLangText(g_langText, set, 1004));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons.layout);
    resize(360, 420);

    // An empty folder falls back to data/bin under the program directory.
    vx::ListFirmwareFiles(folder.isEmpty() ? GetAppDir() + QStringLiteral("data/bin") : folder, QStringLiteral("bin"),
                          m_groups);
    // Rows follow group order and then file order, so every file of group 0 comes before any of
    // group 1.
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        const QIcon icon = GroupIcon(kGroupColours[g]);
        for (std::size_t i = 0; i < m_groups[g].size(); ++i) {
            auto* item = new QListWidgetItem(icon, m_groups[g][i].name, m_list);
            item->setForeground(QColor(kGroupColours[g]));
            item->setData(Qt::UserRole, m_groups[g][i].path);
        }
    }

    connect(buttons.ok, &QPushButton::clicked, this, &CFpgaDialog::OnOK);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CFpgaDialog::OnOK()
{
    const QListWidgetItem* item = m_list->currentItem();
    // A current item can exist without being selected, so both are checked; in either case the
    // dialog stays open and m_chosenPath keeps its old value.
    if (!item || !item->isSelected())
        return;
    m_chosenPath = item->data(Qt::UserRole).toString();
    accept();
}
