#pragma once

// The splash window: a picture, the year written twice as a shadowed title and the program's
// version, shown while the program starts. One instance at a time.

#include <QWidget>

class QLabel;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    // Shows the splash window without blocking (creating it when needed) and lets it paint.
    static SplashScreen& mostra();
    // Closes and destroys it when it is open.
    static void chiudi();
    // The open splash window, or nullptr.
    static SplashScreen* aperta();

    ~SplashScreen() override;

    QLabel* Image1 = nullptr;
    QLabel* lblAnnoOmbra = nullptr;
    QLabel* lblAnno = nullptr;
    QLabel* lblVer = nullptr;

private:
    explicit SplashScreen(QWidget* parent = nullptr);
    void Form_Load();
};

