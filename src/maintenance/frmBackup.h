#pragma once

// "Salvataggio/Recupero Dati": saves the database file into a zip archive and puts it back from
// one. Shown without modality; it disables the main window and keeps the connection CorsiDB closed
// for as long as it is open, and reopens it with its former settings when it closes. A restore
// keeps the database it replaces in the program folder (CopiaDiSicurezza, TieniUltimeCopie: the
// owner of the database's copies, CopieBaseDati, names and rotates them), and after one the current application is chosen again, as at start-up, once the connection is open
// again. A restore that is refused leaves the window open and the database as it was.
//
// Restores in a series: one restore after another, each over the very database file that the one
// before put in place, nothing stored in it meanwhile (at this workstation or another). The copy
// kept before the first of a series is the database as the user left it before trying archives,
// and stays however long the series (Impostazioni::SerieRecupero remembers it).

#include "platform/Database.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmBackup : public QDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 11000;

    // parent: the main window, which the window disables while it is open.
    explicit frmBackup(QWidget* parent);
    ~frmBackup() override;

    QTabWidget* SSTab1 = nullptr;
    QLabel* Label1_0 = nullptr;
    QLineEdit* txtFileBak = nullptr;
    QPushButton* cmdSfogliaBak = nullptr;
    QPushButton* cmdConfermaBak = nullptr;
    QPushButton* cmdEsci_0 = nullptr;
    QLabel* Label1_2 = nullptr;
    QLineEdit* txtFileZip = nullptr;
    QPushButton* cmdSfogliaZip = nullptr;
    QRadioButton* optSost = nullptr;
    QRadioButton* optAll = nullptr;
    QPushButton* cmdConfermaZip = nullptr;
    QPushButton* cmdEsci_1 = nullptr;
    QProgressBar* prgAvanzamento = nullptr;

    // The opening steps; false when the user gave up on an error (the window has then closed).
    bool Form_Load();
    void SSTab1_Click();
    void cmdSfogliaBak_Click();
    void cmdSfogliaZip_Click();
    void cmdConfermaBak_Click();
    void cmdConfermaZip_Click();
    void cmdEsci_Click();

    // The presets of the shared file dialog (cmnSfoglia), as the next browse will use them.
    QString cartellaIniziale() const { return m_cartellaIniziale; }
    QString fileProposto() const { return m_fileProposto; }

    // The archive name for a chosen file name: up to its last "." followed by ".zip"; empty when
    // the name holds no ".".
    static QString NomeArchivio(const QString& nomeFile);
    // No control box: Escape and the window manager's close do what the exit buttons do, and
    // nothing while a save or a restore runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void preimpostaSalvataggio();
    void chiudi();
    // While a save or a restore runs: the tabs disabled, the progress bar shown (measured or
    // only moving).
    void inLavoro(bool lavoro, bool misurabile = true);
    void mostraAvanzamento(double parte);
    void chiusura();
    bool sfoglia(bool salva, QString& scelto);

    QPointer<QWidget> m_main;
    bool m_uscita = false;
    bool m_chiusa = false;
    bool m_ripristinata = false;   // a restore replaced the database
    // The connection's settings at opening, given back when the window closes.
    QString m_percorsoConnessione;
    QString m_driverConnessione;
    platform::Database::Mode m_modoConnessione = platform::Database::Mode::Shared;
    // cmnSfoglia's presets.
    QString m_cartellaIniziale;
    QString m_fileProposto;
};

// The main window's entry: shows the window without modality (it deletes itself when closed).
void MostraBackup(QWidget* genitore);
