#pragma once

// The picture holder: the program's artwork (button faces, backgrounds, the hand pointer) by the
// names the windows use ("imgSalva", "imgSalvaD", "imgSfondoForm", "ImgMouse"). It is never shown;
// every window copies the pictures it needs into its own controls. The start-up loads it and the
// main window's exit unloads it.

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPushButton;
class QWidget;

class Immagini {
public:
    // Loads every picture of the program's resources (idempotent).
    static void carica();
    // Drops the pictures; a later use loads them again.
    static void scarica();
    static bool caricata();

    // The picture by name, matched without regard to case; a null pixmap when there is none.
    static QPixmap immagine(const QString& nome);
    static QIcon icona(const QString& nome);
    // The picture as a mouse pointer, its hot spot at the tip of the hand's finger.
    static QCursor puntatore(const QString& nome);
    // The names of every picture held, in lower case.
    static QStringList nomi();

    // The window's background: the picture (imgSfondoForm unless named) repeated over it, and the
    // brush of its children that fill their own background.
    static void sfondo(QWidget& finestra, const QString& nome = QStringLiteral("imgSfondoForm"));
    // A picture button (the original's 3-D button): no text, the picture as its face, the tooltip,
    // objectName nome; it never becomes the dialog's default button.
    static QPushButton* pulsante(QWidget* genitore, const QString& nome, const QString& suggerimento,
                                 const QString& figura);
    // Enables or disables a picture button and gives it the matching face: the picture figura, or
    // its dimmed form figura + "D" ("imgSalva", "imgSalvaD").
    static void abilita(QPushButton* pulsante, bool abilitato, const QString& figura);
};
