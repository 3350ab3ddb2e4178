// The floor of the start-up benchmark: a bare Qt Widgets window, shown as the program shows its main
// window; with "--etichetta", holding one line of text in Qt's default font, which loads the fonts
// that any window with text loads.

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
    if (QApplication::arguments().contains(QStringLiteral("--etichetta")))
        (new QVBoxLayout(&finestra))->addWidget(new QLabel(QStringLiteral("Finestra"), &finestra));
    finestra.resize(640, 480);
    finestra.show();
    return app.exec();
}
