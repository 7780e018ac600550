// SelectionGuide: how many receiving cards of which model a screen needs.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget form;
    form.setWindowTitle(QStringLiteral("SelectionGuide"));
    form.show();
    return app.exec();
}
