#pragma once

// The main window's two wait panels, which long work elsewhere in the program shows, writes and
// hides while it runs.

#include "platform/Progress.h"

#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// panel_Attesa: "Controllo dati in corso. Attendere..." with the progress bar PB1 inside it. The
// completeness check reports to it: its title becomes the caption, its counts the bar's value.
class PannelloAttesa : public QFrame, public platform::Progress {
    Q_OBJECT
public:
    explicit PannelloAttesa(QWidget* parent);
    void impostaCaption(const QString& testo);
    QString caption() const;

    // platform::Progress: begin shows the panel in front with its bar, end hides both.
    void begin(const QString& title, const QString& note) override;
    void item(const QString& file, const QString& table) override;
    void count(qint64 done) override;
    void range(qint64 first, qint64 last) override;
    void end() override;

    QLabel* Caption = nullptr;
    QProgressBar* PB1 = nullptr;
};

// pnlAttesa: "Attendere..." with the loading counter LblCont and the button cmdAnnullaAgg. The
// reference-table loads of the database update report to it: "Caricamento: " table " - " count.
class PannelloAggiornamento : public QFrame, public platform::Progress {
    Q_OBJECT
public:
    explicit PannelloAggiornamento(QWidget* parent);
    void impostaCaption(const QString& testo);
    QString caption() const;

    // platform::Progress: the panel is already up with the update's own caption.
    void begin(const QString& title, const QString& note) override;
    void item(const QString& file, const QString& table) override;
    void count(qint64 done) override;

    QLabel* Caption = nullptr;
    QLabel* LblCont = nullptr;
    QPushButton* cmdAnnullaAgg = nullptr;

private:
    QString m_tabella;
};
