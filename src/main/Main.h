#pragma once

// The main window: the menu that reaches every other window, the current-application bars, the
// status bar with its clock, the calendar, the two wait panels that long work drives, and the exit
// that keeps the rotating copies of the database.
//
// How start-up uses it:
//   Main::istanza().impostaFileAiuto(gFileHelp);   // first use: creates the window and runs its load
//   ...                                            // installation services, current application
//   Main::istanza().show();                        // from MDI_Main; the first activation follows
// The load may end the program (a version that is neither "SERVER" nor "CLIENT"); then
// endProgram runs and istanza() never returns normally.
//
// How other windows use it:
//   Main::istanza().panel_Attesa / PB1             completeness check and summary entry
//   Main::istanza().pnlAttesa / LblCont            database update (cmdAnnullaAgg hides it)
//   Main::istanza().windowTitle()                  holds "SERVER" or "CLIENT"
//   Main::istanza().setEnabled(false / true)       the backup window while it is open
//   Inet with the reply slots mRisposta, mRispostaCompleta, mCodiceErrore, mFineRisposta: the
//   window's HTTP client (the company download runs its request here; on the error state the
//   message also goes into mRisposta). cmdAnnullaAgg cancels it.

#include "maintenance/FinestraAggiornamento.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QCalendarWidget;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class PannelloAttesa;
class PannelloAggiornamento;
class MainMenu;
class ClientServizio;

class Main : public QWidget, public FinestraAggiornamento {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 20000;

    // The one main window. The first call builds it and runs its load.
    static Main& istanza();
    // The window when it exists, else nullptr (no load is run).
    static Main* esistente();
    // Destroys the window without the exit steps (tests; the exit destroys it itself).
    static void rilascia();

    ~Main() override;

    // The help file of the window's help dialog cmnDialHelp; start-up sets it.
    void impostaFileAiuto(const QString& file);
    QString fileAiuto() const { return m_fileAiuto; }

    // Runs every time the window becomes active (Qt's activation event calls it); public so that
    // the frame and tests can run it. The first run holds the application-chooser loop; every
    // later one reads the current application's row again (RileggiContesto) for the bars, with
    // the normal pointer (nobody asked for the read), and when another workstation holds the
    // file, reads it again a moment later (rilettura()).
    void Form_Activate();
    bool primaAttivazione() const { return mPrimaAttivazione; }

    // A menu entry's action, by the entry's button name ("cmdSelDoma", "cmdOpe", ...): what a
    // click on the button or on its label does.
    void eseguiVoce(const QString& pulsante);

    // Highlights the menu label named nome and returns every other menu label to normal, as the
    // options gOptSottolinea, gOptAumenta and gOptCambia ask.
    void EvidenziaVoce(const QString& nome);

    // The hover of one control (a menu button or label, a bar, the background, ...): highlight,
    // then the status text, as the window's mouse-move handlers do.
    void passaggioMouse(const QString& controllo);

    // The exit: closes the database, takes the rotating copy on a SERVER installation, ends the
    // program. Closing the window runs it too.
    void Form_Unload();

    // Writes the next rotating copy backup.00N of the database file and its marker 00N.lst in the
    // program folder. Never throws.
    static void CopiaDiRiserva();

    // Texts of the status bar's panels (1 to 3).
    QString testoStato(int pannello) const;

    // The menu: the fourteen buttons and their labels, by their names.
    MainMenu* menu() const { return m_menu; }

    // The timer that reads the context again after a read found the file held; running only then.
    QTimer* rilettura() const { return m_rilettura; }
    // How long after a read that found the file held the context is read again.
    static constexpr int RiletturaMs = 1000;

    // Header and bars.
    QLabel* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QWidget* SSPanel1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblGrOpe = nullptr;
    QLabel* lblCodOpe = nullptr;
    QLabel* lblDenOpe = nullptr;
    QWidget* SSPanel2 = nullptr;
    QLabel* Label30_0 = nullptr;
    QLabel* lblDenProv = nullptr;
    QWidget* SSPanel3 = nullptr;
    QLabel* Label30_1 = nullptr;
    QLabel* LblNumDoma = nullptr;

    QStatusBar* StBar = nullptr;
    QTimer* Timer = nullptr;
    QCalendarWidget* calendario = nullptr;   // made when first shown
    QLabel* lblCalendario = nullptr;

    // Wait panels: panel_Attesa with the progress bar PB1, pnlAttesa with LblCont and
    // cmdAnnullaAgg (see PannelliAttesa.h).
    PannelloAttesa* panel_Attesa = nullptr;
    QProgressBar* PB1 = nullptr;
    PannelloAggiornamento* pnlAttesa = nullptr;
    QLabel* LblCont = nullptr;
    QPushButton* cmdAnnullaAgg = nullptr;

    // Reply slots of the window's server request, and its HTTP client.
    QString mRisposta;
    std::optional<bool> mRispostaCompleta;
    qint32 mCodiceErrore = 0;
    bool mFineRisposta = false;
    ClientServizio* Inet = nullptr;

    // The database update runs in front of the window, on pnlAttesa and Inet.
    QWidget& finestraAggiornamento() override { return *this; }
    void mostraAttesaAggiornamento(const QString& didascalia) override;
    void nascondiAttesaAggiornamento() override;
    platform::Progress& progressoAggiornamento() override;
    ClientServizio& clientAggiornamento() override { return *Inet; }

    // Clicks on the calendar toggle and on "Annulla..." of pnlAttesa.
    void lblCalendario_Click();
    void cmdAnnullaAgg_Click();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit Main(QWidget* parent = nullptr);
    void costruisci();
    void Form_Load();
    void aggiornaBarre();
    // The context read again from the stored row, then the bars and the update entry; while a
    // read that found the file held waits for its timer, the bars and the entry alone.
    void mostraContesto();
    void leggiContesto();
    // The timer's read: only with the window idle, never inside another window (whose return
    // reads).
    void rileggiContesto();
    void aggiornaVoceAggiorna();
    void aggiornaOrologio();
    void cicloSceltaDomanda();
    void impostaPuntatoriMouse();
    void creaCalendario();

    MainMenu* m_menu = nullptr;
    QHBoxLayout* m_angolo = nullptr;   // the calendar's corner
    QTimer* m_rilettura = nullptr;
    std::array<QLabel*, 3> m_pannelliStato{};
    QString m_fileAiuto;
    bool mPrimaAttivazione = false;
    bool m_inAttivazione = false;
    bool m_inVoce = false;
    bool m_attivazioneProgrammata = false;
    bool m_uscita = false;
};
