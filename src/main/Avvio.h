#pragma once

// The start-up window. Its load runs the whole start-up, from the check of the configuration
// file to the showing of the frame, and then closes the window again: in a normal start it is
// never seen. The installation jobs of the start-up report to it as their progress window
// (platform::Progress): the title into lblTitolo and Label4, the file and table into lblFile and
// lblTabe, the record counter into lblNRec, each label painted as it changes.
//
//     Avvio::avvia();                 // the program's start (src/app/main.cpp)

#include "platform/Progress.h"

#include <QDialog>

class QLabel;

class Avvio : public QDialog, public platform::Progress {
    Q_OBJECT
public:
    // The start-up window, created (without running the start-up) when there is none.
    static Avvio& istanza();
    // The start-up window when it exists, else nullptr.
    static Avvio* esistente();
    // Unloads the start-up window.
    static void rilascia();

    // Creates the start-up window and runs its load: the start-up steps in order. Returns with
    // the frame shown and the start-up window unloaded; every other end of the start-up goes
    // through platform::endProgram.
    static void avvia();

    ~Avvio() override;

    // Sets a label's text and paints it at once, so that the progress shows while a load runs.
    static void aggiornaEtichetta(QLabel* etichetta, const QString& testo);

    // platform::Progress: shown without waiting, labels painted as they change.
    void begin(const QString& title, const QString& note) override;
    void item(const QString& file, const QString& table) override;
    void count(qint64 done) override;

    QLabel* lblTitolo = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblFile = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblTabe = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblNRec = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit Avvio(QWidget* parent = nullptr);
    void Form_Load();

    bool mChiusuraConsentita = false;
};
