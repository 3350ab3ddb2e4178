#pragma once

// The splash window: a picture, the year written twice as a shadowed title and the program's
// version, shown while the program starts. One instance at a time. It is one picture, composed
// once and painted as it stands: the start shows it while it works, and each of its paints is
// the start's time.

#include <QPixmap>
#include <QWidget>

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

    // What it shows.
    const QPixmap& figura() const { return m_figura; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    explicit SplashScreen(QWidget* parent = nullptr);

    QPixmap m_figura;
};

