#pragma once

// The main window's two wait panels, which long work elsewhere in the program shows, writes and
// hides while it runs.

#include "platform/Progress.h"

#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// What both panels are: a raised grey frame with a caption on top, to which long work reports.
// A panel says that work is under way and the user is to wait: while a modal window stands in
// front (a box, a question, a window the work opened, a wait for the database) the work waits on
// the user or on another program, and the panel steps aside, coming back when the window goes if
// the work has not hidden it meanwhile. show() and hide() say whether the work wants it.
class PannelloConDidascalia : public QFrame, public platform::Progress {
    Q_OBJECT
public:
    void impostaCaption(const QString& testo);
    QString caption() const;

    void setVisible(bool visible) override;
    // Whether the work shows the panel, whatever stands in front of it now.
    bool richiesto() const { return m_richiesto; }

    QLabel* Caption = nullptr;

    // platform::Progress: what a panel does not show it ignores (the update's panel is already up
    // with its own caption; the check's panel has no parts).
    void begin(const QString& title, const QString& note) override;
    void item(const QString& file, const QString& table) override;

protected:
    // nome: the panel's object name; its caption is named nome + "Caption".
    PannelloConDidascalia(QWidget* parent, const QString& nome, const QString& didascalia);
    QVBoxLayout* disposizione() const;

private:
    friend class FinestreInPrimoPiano;
    // Shown where the work wants it and no modal window (other than inArrivo, about to show)
    // stands in front.
    void applica(const QWidget* inArrivo = nullptr);
    bool m_richiesto = false;
};

// panel_Attesa: "Controllo dati in corso. Attendere..." with the progress bar PB1 inside it. The
// completeness check reports to it: its title becomes the caption, its counts the bar's value.
class PannelloAttesa : public PannelloConDidascalia {
    Q_OBJECT
public:
    explicit PannelloAttesa(QWidget* parent);

    // platform::Progress: begin shows the panel in front with its bar, end hides both.
    void begin(const QString& title, const QString& note) override;
    void count(qint64 done) override;
    void range(qint64 first, qint64 last) override;
    void end() override;

    QProgressBar* PB1 = nullptr;
};

// pnlAttesa: "Attendere..." with the loading counter LblCont and the button cmdAnnullaAgg. The
// reference-table loads of the database update report to it: "Caricamento: " table " - " count.
class PannelloAggiornamento : public PannelloConDidascalia {
    Q_OBJECT
public:
    explicit PannelloAggiornamento(QWidget* parent);

    // platform::Progress: each load's table and its count under the caption.
    void item(const QString& file, const QString& table) override;
    void count(qint64 done) override;

    QLabel* LblCont = nullptr;
    QPushButton* cmdAnnullaAgg = nullptr;

private:
    QString m_tabella;
};
