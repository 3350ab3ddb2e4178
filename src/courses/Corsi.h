#pragma once

// "Sezione 3 - Corsi Proposti": the course card of one site of the current application. It shows
// one course of the site at a time (the row of QryCorsi on which the data environment's
// rsQryCorsi stands, which the print of one course reads), moves among the site's courses, and
// inserts, stores and deletes a course after checking it. The site picker opens it after setting
// gSedeInteressata, gDesSedeInteressata and gFiltroSede.
//
// One window, several files, by concern:
//   Corsi.cpp             frame: controls, load, activation, toolbar states, enabling, error box
//   CorsiListe.cpp        the cascading reference lists and the single-choice lock
//   CorsiSpese.cpp        hours, pupils and the cost sheet: key filters, focus rules, computations
//   CorsiScheda.cpp       card <-> row: showing a course, clearing the card, storing it
//   CorsiComandi.cpp      the check and the toolbar commands (insert, save, delete, print, exit)
//   CorsiNavigazione.cpp  moving among the courses and the navigation bar
//   CorsiPartner.cpp      the partners section (tab 3) and its editor FrmPartner
//   CorsiDelega.cpp       the delegated activities (tab 4): sub-items and long texts
//   CorsiDuplica.cpp      the duplication of the shown course with its rows
// The rules behind them are plain functions: RigaCorso (the card's mapping to its row),
// VerificaCorso (the check), Preventivo and Numeri (money in cents), ArchivioCorsi and ListeCorso
// (SQL), MassimaliAzione (the ceilings).
//
// A value set by the program runs the same handler as the user's edit: boxes through textChanged,
// lists through platform::selectIndex (their handlers hang on activated); the computed figures are
// worked out together from the typed boxes (CalcolaPreventivo). Emptying or refilling a list runs
// nothing.
//
// The option pairs of the partners and of the delegation run their handlers when an option
// becomes selected, by the user or by the program, except while a course is being shown
// (mCaricamentoCorso): showing a course puts the sections in the state of its stored choice
// (StatoPartner, StatoDelega), and once it is shown, with the card on screen, a "No" that still
// has rows asks whether to delete them, naming the course and its site (chiediRigheNegate).
// Nothing of an application printed in final form is written by them.

#include "courses/ArchivioCorsi.h"
#include "courses/RigaCorso.h"
#include "courses/SchedaCorso.h"
#include "courses/VerificaCorso.h"
#include "courses/VerificaMemorizzato.h"
#include "platform/ExitOnlyDialog.h"
#include "platform/Filter.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

class Errore;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace platform {
class CommandGuard;
class Recordset;
}

class Corsi : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 22000;
    static constexpr int NumeroSchede = 5;

    explicit Corsi(QWidget* parent);
    ~Corsi() override;

    // Header.
    QGroupBox* fraIntestazione = nullptr;
    QLabel* lblGrOpe = nullptr;
    QLabel* lblOpe = nullptr;
    QLabel* lblCompo = nullptr;
    QLabel* lblDenCompo = nullptr;
    QLabel* lblCorso = nullptr;
    QLabel* lblQuali = nullptr;
    QLabel* lblDesProv = nullptr;
    QTabWidget* SSTab1 = nullptr;

    // Tab 0 "Sez.C.1": responsible component, classification, name.
    QGroupBox* fraCompoResp = nullptr;
    QComboBox* cmbCompoResp = nullptr;
    QPushButton* Command1 = nullptr;
    QGroupBox* frmAzione = nullptr;
    QComboBox* cmbAsse = nullptr;
    QComboBox* cmbMisura = nullptr;
    QComboBox* cmbAzione = nullptr;
    QGroupBox* frmMacroambito = nullptr;
    QLineEdit* txtDesQualif = nullptr;
    QComboBox* cmbDest = nullptr;
    QComboBox* cmbScol = nullptr;
    QComboBox* cmbSetto = nullptr;
    QComboBox* cmbCompa = nullptr;

    // Tab 1 "Sez.C.1": timetable, certification, pupils, hours.
    QComboBox* cmbOra = nullptr;
    QComboBox* cmbCert = nullptr;
    QLineEdit* txtNumAll = nullptr;
    QLineEdit* txtNumAllSS = nullptr;
    QLineEdit* txtTotIter = nullptr;
    QLineEdit* txtOreFF = nullptr;
    QLineEdit* txtOreStage = nullptr;
    QLineEdit* txtOreFI = nullptr;

    // Tab 2 "Sez.C.4": the cost sheet.
    QGroupBox* frmAnno = nullptr;
    QLineEdit* txtA1 = nullptr;
    QLineEdit* txtnOre = nullptr;
    QLineEdit* TxtNumAllC = nullptr;
    QLabel* lbla11Tot = nullptr;
    QLineEdit* txtTA1 = nullptr;
    QLineEdit* txtTOre = nullptr;
    QLineEdit* TxtTC1 = nullptr;
    QLabel* lblTa11Tot = nullptr;
    QLabel* lbla1tot = nullptr;
    QLineEdit* txtProgettazione = nullptr;
    QLabel* lblTot = nullptr;
    QLineEdit* txt70P = nullptr;
    QLineEdit* txt71P = nullptr;
    QLineEdit* txt72P = nullptr;
    QLineEdit* txt73P = nullptr;
    QLineEdit* txt74P = nullptr;
    QLineEdit* txt70 = nullptr;
    QLineEdit* txt71 = nullptr;
    QLineEdit* txt72 = nullptr;
    QLineEdit* txt73 = nullptr;
    QLineEdit* txt74 = nullptr;
    QLabel* lblTotAnno = nullptr;

    // Tab 3 "Sez.C.2": partners.
    std::array<QRadioButton*, 2> OptPartner{};   // (0) "Si", (1) "No"
    QTableWidget* GrdPartner = nullptr;
    QPushButton* CmdInsPartner = nullptr;
    QPushButton* CmdModPartner = nullptr;
    QPushButton* CmdCancPartner = nullptr;

    // Tab 4 "Sez.C.3": delegated activities.
    std::array<QRadioButton*, 2> OptDelega{};    // (0) "Si", (1) "No"
    QCheckBox* chkDelega1 = nullptr;
    QCheckBox* chkDelega2 = nullptr;
    QTableWidget* GrdSottoVociSpesa = nullptr;
    QCheckBox* chkSel = nullptr;
    QPlainTextEdit* txtDelegaDescrizione = nullptr;
    QPushButton* cmdDelegaDescrizione = nullptr;
    QPlainTextEdit* txtDelegaMotivazioni = nullptr;
    QPushButton* cmdDelegaMotivazioni = nullptr;

    QProgressBar* ProgrBarSalva = nullptr;

    // Toolbar.
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QPushButton* cmdVai = nullptr;
    QPushButton* cmdAiuto = nullptr;
    QPushButton* cmdInserisci = nullptr;
    QPushButton* cmdDuplica = nullptr;
    QPushButton* cmdStampa = nullptr;
    QPushButton* cmdElimina = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdEsci = nullptr;

    // --- Frame (Corsi.cpp) ---
    // The first activation of a site without courses offers to insert one, once per opening; the
    // first activation of a course shown before the card was on screen asks about its rows that
    // contradict a "No".
    void Form_Activate();
    void AbilitaControlli(bool abilita);
    // The card of a site without courses: empty, locked, only insert, help and exit.
    void SchedaSenzaCorsi();
    void PulsantiSolaLettura();
    void PulsantiNessunCorso();
    void PulsantiCorso();
    void PulsantiInserimento();
    void Command1_Click();
    // Brings a tab to the front from the program: the tab's own handler (the cost defaults of
    // "Sez.C.4") does not run, so a field just reported by the check keeps its value.
    void MostraScheda(int scheda);
    // The card's error box around a step (see Corsi.cpp). offriCancellazione: the step shows a
    // stored course, whose deletion the box may offer.
    void AnomaliaCorso(const QString& titolo, const std::function<void()>& passo, bool offriCancellazione = false);
    QString titoloErroreUltimo() const { return mUltimoTitoloErrore; }

    // --- Lists (CorsiListe.cpp) ---
    // The lists that no other list's choice fills, read from their tables: the responsible
    // component (the application's components that use the occasional site), the axes, the
    // sectors, the timetables and the certifications; the lists they fill follow them through the
    // cascade. Every showing of a stored course (AggControl) and of the empty card reads them
    // again, so that after any store, the card's own, a window's it opens or another
    // workstation's, the card finds each stored code among the rows stored now and shows them as
    // they are named now.
    void IniListe();
    void IniCompoResp();
    void IniAsse();
    void IniMisura();
    void IniAzione();
    void IniDesta();
    void IniScol();
    void IniSetto();
    void IniComp();
    void IniOra();
    void IniCert();
    void cmbAsse_Click();
    void cmbMisura_Click();
    void cmbAzione_Click();
    void cmbSetto_Click();
    void BloccaCombo(QComboBox* lista);
    void BloccaComboCorso();

    // --- Hours and costs (CorsiSpese.cpp) ---
    // The figures that follow from the typed boxes (Preventivo::Ricalcola), written on the card;
    // run by every change of a typed box of the hours and the cost sheet.
    void CalcolaPreventivo();
    // allieviCambiati: the user changed the expected pupils, which the pupils of both rows then
    // follow.
    void IniSpese(bool allieviCambiati = false);
    // A new course starts with its design costs at "0,00", once.
    void AzzeraSpeseNuovoCorso();
    qint64 RecuperaParametroA1(const QString& chiave, const QString& codiceSpesa);
    qint16 IniNumAll(const QString& chiave, const QString& codiceSpesa);
    void SSTab1_Click(int scheda);
    // What leaving the boxes does, before a command reads them: the leaving rule of the box the
    // focus is still in, then every figure's box read as typed. False when a figure does not read
    // (more decimals than its box takes included): the user has been told, the box is in front
    // with the focus and its text, and the command must read nothing.
    bool caselleLasciate();
    // The first box whose figure does not read, the one being typed in first; none when all read.
    QLineEdit* cifraNonLetta() const;
    std::array<QLineEdit*, 5> percentuali() const { return {txt70P, txt71P, txt72P, txt73P, txt74P}; }
    std::array<QLineEdit*, 5> importi() const { return {txt70, txt71, txt72, txt73, txt74}; }

    // --- Card <-> row (CorsiScheda.cpp) ---
    void AggControl();
    void PulisciControlli();
    // Writes the card into its row (a new row under the next code for a new course). False when
    // nothing was stored: the application is printed, no code left, or the course was deleted
    // elsewhere and the user chose not to store the card as a new course (the card then shows the
    // site afresh). What was stored is read again into rsQryCorsi, which then stands on it. False
    // too when the store committed but that read failed: the user is told, and the card keeps its
    // boxes, counted as changed (its next store writes the same change again and shows it).
    bool AggQuery();
    SchedaCorso LeggiScheda() const;
    // The card's columns as its mapping gives them (RigaCorso::ValoriDaScheda): what its change
    // test compares with what it showed. A box whose text is no number gives its text.
    ValoriFinestra valori() const;
    // False when the card holds a new course or any column of its mapping differs from what the
    // card showed for the row it read (its one notion of a change, which its store shares);
    // always true on the read-only card of a printed application.
    bool CorsoNonModificato() const;

    // --- Check and commands (CorsiComandi.cpp) ---
    // What the card does once it has told that another workstation deleted the unchanged course it
    // shows: show the site afresh, or close when the user was leaving it (Esci).
    enum class DopoCancellato { MostraSede, Chiudi };
    // salvare: the card is to be stored even without a change; dopo: as above
    // (corsoMostratoPresente).
    bool VerifCorso(bool salvare = false, DopoCancellato dopo = DopoCancellato::MostraSede);
    // The check's outcome in front of the card (premessa before the rule's message), with its tab
    // in front and the focus in the box it names.
    void mostraEsito(const VerificaCorso::Esito& esito, const QString& premessa = QString());
    bool SalvaCorso();
    bool InserisciCorso();
    void EliminaCorso();
    void cmdInserisci_Click();
    void cmdSalva_Click();
    void cmdElimina_Click();
    void cmdStampa_Click();
    void cmdDuplica_Click();
    void cmdAiuto_Click();
    void cmdEsci_Click();

    // --- Navigation (CorsiNavigazione.cpp) ---
    void MuoviCorso(const QString& dove);
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdVai_Click();
    void AggiornaNavigazione(const QString& corso);
    void NavigazionePrimoCorso();
    void NavigazioneUltimoCorso();
    void NavigazioneAbilitata();
    void NavigazioneDisabilitata();
    bool CountCorsi();
    QString CercaFirstCors();
    QString CercaLastCors();

    // --- Partners (CorsiPartner.cpp) ---
    void OptPartner_Click();
    void CmdInsPartner_Click();
    void CmdModPartner_Click();
    void CmdCancPartner_Click();
    // The partners of the shown course read again into the grid, under the card's error box.
    void RileggiPartner();
    // The buttons as the stored choice of the shown course wants them.
    void StatoPartner();

    // --- Delegated activities (CorsiDelega.cpp) ---
    void OptDelega_Click();
    void GrdSottoVociSpesa_DblClick();
    void chkSel_Click();
    // Gives the shown course the catalogue's sub-items it has not got yet.
    // The sub-items of the shown course read again into the grid, under the card's error box.
    void RileggiVoci();
    // The texts, the grounds and the sub-items as the stored choice of the shown course wants them.
    void StatoDelega();
    // Shows the text of a delegation box in the long-text editor, in the mode set in gTestoModo.
    void ApriTesto(QPlainTextEdit* casella, const QString& titolo, int righe);
    void ApriTestoDescrizioneDelega();
    void ApriTestoMotivazioniDelega();

    // Form state, for the sections and the tests.
    bool mVerificaCompleta = false;
    bool mCaricamentoCorso = false;
    QString mChiaveAzione;
    bool mPrimaAttivazione = false;
    bool mNessunCorso = false;
    bool mNuovoCorso = false;
    qint16 mContestoAiuto = ContestoAiuto;

    // The site of the context (gNumDoma, gGrupOpe, gOperatore, gSedeInteressata).
    static ArchivioCorsi::Sede sede();
    // The card shows a course of an occasional site, which names its responsible component.
    static bool sedeOccasionale();
    platform::Recordset& rsQryCorsi() const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Corsi.cpp
    void costruisci();
    QWidget* costruisciSchedaGenerale();
    QWidget* costruisciSchedaDurata();
    QWidget* costruisciSchedaSpese();
    QWidget* costruisciSchedaPartner();
    QWidget* costruisciSchedaDelega();
    QWidget* costruisciBarra();
    void Form_Load();
    void applicaSolaLettura();
    // The header's description of the site, read again from the site's row, which another
    // workstation may have changed since the site picker described it.
    void leggiIntestazione();
    void mostraSolaLettura();
    void chiudi();
    // One error of a step in the card's error box (AnomaliaCorso): true to run the step again,
    // false when the error took its own road (the application printed at another workstation: the
    // card is shown read-only).
    bool erroreCorso(const QString& titolo, const Errore& e, bool offriCancellazione = false);
    // The same box for the errors of a store (SalvaRighe's errore): Retry repeats its pass.
    BoxErrore erroriSalvataggio(const QString& titolo);
    // CorsiListe.cpp
    void collegaListe();
    void riempi(QComboBox* lista, const QStringList& voci);
    void iniLista(QComboBox* lista, const QString& routine);
    void riapri(QComboBox* lista);
    // CorsiSpese.cpp
    void collegaSpese();
    bool filtroCampo(QObject* campo, QEvent* e);
    // The box's leaving rule: a figure shown in its box's own form, "0" or "0,00" in an empty box
    // that takes one, "#" out of the title. False, and the text as it was, for a figure that does
    // not read.
    bool lasciaCasella(QLineEdit* campo);
    // An amount box's leaving rule: "#,##0.00", "0,00" when empty; false when it holds no amount.
    bool FormattaImporto(QLineEdit* casella);
    void SelezionaImporto(QLineEdit* casella);
    // The refusal of a figure whose box the user has just left, once the event that moved the
    // focus is over.
    void rifiutaLasciata(QLineEdit* campo);
    // The columns of the boxes that still show what the card proposed there (mProposte): like the
    // figures the card works out (Preventivo::ColonneDerivate), never the user's change, in its
    // store as at Esci.
    QStringList colonneProposte() const;
    // Whether the box's text reads as the figure its box takes (any box that holds no figure does).
    bool cifraLetta(const QLineEdit* campo) const;
    // The box that names the field and the text, the box's tab in front, the focus back in it.
    void rifiutaCifra(QLineEdit* campo);
    // CorsiScheda.cpp
    // The boxes of the sheet's inputs, found by the names that Preventivo::TabellaIngressi gives.
    void trovaCaselleIngressi();
    // Selects the item, adding the one of a code that the list does not hold; false for that one.
    bool mostraVoce(QComboBox* lista, const RigaCorso::VoceMostrata& voce);
    // False when the list did not hold the code and shows it in an item of its own.
    bool selezionaVoce(QComboBox* lista, const QVariant& codice, int lettura);
    QComboBox* listaDi(const RigaCorso::ListaRiferimento& riferimento) const;
    // Shows a course's row on the card (AggControl's step): every list and box, the sections of its
    // choices, the figures and the locks.
    void mostraRiga(const RigaCorso::RigaMemorizzata& riga);
    // After a store refused beside another workstation's change (the card shows the stored row):
    // the course the store would have left, this card's changes over that row, in front of the
    // check's outcome.
    void mostraUnione(const VerificaMemorizzato::Rifiuto& rifiuto);
    void togliFuoriElenco(QComboBox* lista);
    bool mostraFuoriElenco(const QComboBox* lista) const;
    // The responsible component and the nine reference lists.
    std::array<QComboBox*, 10> listeRiferimento() const;
    // The card's values as the columns its store writes, the figures worked out from the inputs.
    ValoriFinestra colonneScheda() const;
    // The notice of the start years that a store wrote as the empty text for a year held as Null.
    static void avvisaAnniNulli(const ArchivioCorsi::AnniNulli& anniNulli);
    // What the card showed, and the row it read, taken from a whole read of the course.
    void prendiMostrati();
    static void nessunCodiceLibero();
    // A filter that no row meets, for the grids of an empty card.
    static platform::Filter filtroNessunaRiga();
    void impostaOpzione(const std::array<QRadioButton*, 2>& coppia, const QString& valore);
    void chiediRigheNegate();
    // The question of a "No" that would delete rows of the shown course (allaVisione: asked as the
    // course is shown, so it names the course and its site first).
    int chiediCancellazione(const QString& domanda, bool allaVisione);
    void collegaGriglie();
    // The two grids read again, with no trap of their own: the caller's holds.
    void mostraGriglie(bool conCorso);
    void leggiPartner();
    void leggiVoci();
    // CorsiPartner.cpp, CorsiDelega.cpp
    void collegaScelta(const std::array<QRadioButton*, 2>& coppia, void (Corsi::*gestore)());
    void collegaPartner();
    void collegaDelega();
    void negaPartner(bool allaVisione);
    void negaDelega(bool allaVisione);
    bool filtroDelega(QObject* oggetto, QEvent* e);
    void apriTestoDigitato(QPlainTextEdit* casella);
    void assicuraVoci();
    bool inserisciPerLeRighe();
    bool apriEditorPartner();
    // CorsiDuplica.cpp
    void nuovoCorsoDaDuplicare();
    // CorsiComandi.cpp
    // Whether the stored course that the card shows is still stored, asked before its check (a
    // store, a move, leaving) and before it is copied or printed: another workstation may have
    // deleted it, and its partner and sub-item rows with it, since the card read it. That is told
    // before anything else; a card with changes, or one to be stored (salvare), may then be stored
    // as a new course (with Yes the card holds a new course from here on, checked as one).
    // Otherwise the card shows the site afresh (an unchanged card does what dopo says), or closes
    // when the site went too, and the step ends: false.
    bool corsoMostratoPresente(bool salvare = false, DopoCancellato dopo = DopoCancellato::MostraSede);
    // The store's question for a course deleted at another workstation: true to store the card's
    // values as a new course.
    bool salvareComeNuovoCorso();
    // CorsiNavigazione.cpp
    bool vaiAlCorso(const QString& corso);
    bool sullaRigaMostrata() const;
    bool rileggiCorsoSalvato(bool eraSullaRiga, const QString& prima);
    bool salvaInSilenzio();
    void mostraSede();
    // Shows the course on which rsQryCorsi stands once it is found still stored; false when
    // another workstation deleted it (corsoCancellatoAltrove).
    bool mostraCorsoRaggiunto();
    // The course the card showed or was to show was deleted at another workstation: the user is
    // told, and the card shows the site afresh or closes, as dopo says (sedeCancellataAltrove
    // first).
    void corsoCancellatoAltrove(const QString& corso, DopoCancellato dopo = DopoCancellato::MostraSede);
    // Whether the site or the whole application was deleted at another workstation; when it was,
    // the card closes with its notice (chiudiSedeCancellata).
    bool sedeCancellataAltrove(const QString& nonFatto);
    // The notice of a site or an application deleted at another workstation, and the card closes:
    // nothing of it can be stored any more. Its line below says what the command did not do (a
    // store of the card's data, by default; a move of a card that held no change lost nothing).
    void chiudiSedeCancellata(const QString& nonFatto = QStringLiteral("I dati non sono stati salvati."));

    // The commands of the card that store, one at a time: the toolbar, the partners' buttons and
    // the option pairs, whose handlers may store a new course.
    platform::CommandGuard* mComandi = nullptr;
    QString mCorsoInCaricamento;   // the code of the row AggControl is showing, "" outside it
    // The card's snapshot: the course's row as AggControl read it, and what the card's mapping gave
    // for the boxes as they showed it. Only a whole read of the course moves them (AggControl): a
    // store whose showing failed leaves them, so that the card counts as changed and its next store
    // writes the same change.
    CopiaLetta mRigaCaricata;
    ValoriMostrati mMostrati;
    // A new course was stored but could not be read again to be shown: the card holds it without a
    // row of rsQryCorsi under it, with the toolbar of a course being typed, until a store shows it.
    bool mInseritoNonMostrato = false;
    // The sub-items' grid could not be read again after a mark was stored: it is read again before
    // the next mark.
    bool mVociDaRileggere = false;
    QList<QLineEdit*> mCaselleIngressi;   // the boxes of Preventivo::TabellaIngressi, in its order
    // What IniSpese last proposed in each box of the course shown: a box that still shows it was
    // not written by the user, and its column is no change of the user's (colonneProposte).
    // Forgotten whenever the card shows another course or a blank one.
    QHash<const QLineEdit*, QString> mProposte;
    bool mTabDaProgramma = false;
    QLineEdit* mCifraDaRifiutare = nullptr;   // left with a figure that does not read, refusal pending
    bool mInAttivazione = false;
    // A course was shown before the card was on screen: its rows that contradict a "No" are
    // asked about at the card's first activation.
    bool mRigheNegateDaChiedere = false;
    bool mTestoInApertura = false;
    QString mUltimoTitoloErrore;
};
