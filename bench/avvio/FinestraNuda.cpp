// The floor of the start-up benchmark: a bare Qt Widgets window, shown as the program shows its main
// window, holding one line of text in Qt's default font: every window of the program draws text, and
// the fonts it loads for it belong to the floor.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget finestra;
    finestra.setObjectName(QStringLiteral("FinestraNuda"));
    finestra.setWindowTitle(QStringLiteral("Finestra"));
    (new QVBoxLayout(&finestra))->addWidget(new QLabel(QStringLiteral("Finestra"), &finestra));
    finestra.resize(640, 480);
    finestra.show();
    return app.exec();
}
