/*
 * Turns a menu button's name into an action: esegui finds the row in the table of voci() and calls
 * its function pointer. Apart from the exit, the actions reach windows and routines through the
 * slots of Servizi, so ripristinaServizi has to run before the first of them. Most share the same
 * course: refuse with a message when a precondition fails, then open a modal window and return
 * once it has closed. What is current comes from globals such as gNumDoma and gFiltroOperatore,
 * read afresh at each click.
 */
#include "main/MainAzioni.h"

#include "application/Operator.h"
#include "application/Seldoma.h"
#include "application/frmRiepDomanda.h"
#include "courses/Corsi.h"
#include "sites/Componen.h"
#include "sites/Riass.h"
#include "sites/SelComp.h"
#include "transmission/Browser.h"
#include "transmission/Invia.h"

#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "core/Servizi.h"
#include "core/frmOpzioni.h"
#include "main/Main.h"
#include "main/MainMenu.h"
#include "main/PannelliAttesa.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmFlagAgg.h"
#include "printing/ControllaDatiDomanda.h"
#include "printing/SelBozza.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"

#include <QLabel>
#include <QProgressBar>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace MainAzioni {

namespace {

// Gives a window class the plain parent-only signature that the slots take. The window lives on
// the stack for one modal run and is destroyed on return, so anything that must outlast it has to
// be stored elsewhere.
template <class Finestra>
void mostraModale(QWidget* genitore)
{
    Finestra finestra(genitore);
    platform::Modal::exec(finestra);
}

// Main::istanza() is named only inside lambdas, so it is evaluated when a slot is called. Called
// here directly, it would build the main window and run its load while the slots are still being
// filled.
Servizi cablaggio()
{
    Servizi s;
    s.Seldoma = mostraModale<Seldoma>;
    s.Operator = mostraModale<Operator>;
    s.Componen = mostraModale<Componen>;
    s.frmRiepDomanda = mostraModale<frmRiepDomanda>;
    s.SelComp = mostraModale<SelComp>;
    s.Riass = mostraModale<Riass>;
    s.Corsi = mostraModale<Corsi>;
    s.Invia = mostraModale<Invia>;
    s.frmOpzioni = mostraModale<frmOpzioni>;
    s.SelBozza = SelBozza::mostra;
    s.ControllaDatiDomanda = [] { return ::ControllaDatiDomanda(*Main::istanza().panel_Attesa); };
    s.frmBackup = MostraBackup;
    s.Browser = MostraBrowser;
    s.cmdAggInst = [] { ::cmdAggInst(Main::istanza()); };
    s.ApriDBEsclusivoInAttesa = [](QWidget* genitore, QString* motivo) {
        return ::ApriDBEsclusivoInAttesa(genitore, motivo);
    };
    s.RiapriDB = [] { ::RiapriDB(&Main::istanza()); };
    // The context is narrowed to 16 bits: Main::ContestoAiuto, 20000, fits, but a context above
    // 32767 would not keep its value.
    s.MostraAiuto = [](int contesto) { ::MostraAiuto(static_cast<qint16>(contesto)); };
    return s;
}

// Narrows the current operator's filter to rows with TipoCompo "SL". The condition is added to a
// copy, because gFiltroOperatore also serves other queries and must not keep it.
platform::Filter filtroSedeLegale()
{
    platform::Filter f = gFiltroOperatore;
    f.andEq(QStringLiteral("TipoCompo"), QStringLiteral("SL"));
    return f;
}

// The application is chosen here, so this entry must work with gNumDoma still 0 and does not call
// nessunaDomanda.
void voceSelDoma(Main& main)
{
    clessidra();
    Servizi::istanza().Seldoma(&main);
    puntatoreNormale();
}

// The check comes before the hourglass, so a refusal leaves the pointer normal. The normal pointer
// returns only after the window has closed.
void voceOpe(Main& main)
{
    if (nessunaDomanda())
        return;
    clessidra();
    Servizi::istanza().Operator(&main);
    puntatoreNormale();
}

void voceCompo(Main& main)
{
    if (nessunaDomanda())
        return;
    clessidra();
    Servizi::istanza().Componen(&main);
    puntatoreNormale();
}

void voceCorsi(Main& main)
{
    if (nessunaDomanda())
        return;
    // Starts false and becomes true only through a read that found a row, so the course windows
    // never open on an unanswered question.
    bool sedeLegale = false;
    conTrappola([&] { sedeLegale = haRighe(QStringLiteral("CorsiSediInteressate"), filtroSedeLegale()); });
    if (sedeLegale) {
        // Set before the call: the slot passes nothing but the parent, and it returns only when
        // the window has closed.
        gFormChiamante = QStringLiteral("Main");
        Servizi::istanza().SelComp(&main);
    } else {
        MsgBox(QStringLiteral("Nessun Componente di tipo SEDE LEGALE trovato nella base dati per l'Operatore "
                              "presentatore della domanda selezionata.\r\nImpossibile gestire corsi "),
               Msg::Critical, QStringLiteral("Gestione Corsi"));
    }
}

// The wait panel stays up behind the summary for as long as that window is open, since the slot is
// modal; it is hidden only afterwards. With PB1 hidden, the panel shows its caption without a bar.
void voceAllega(Main& main)
{
    if (nessunaDomanda())
        return;
    main.PB1->hide();
    main.panel_Attesa->impostaCaption(QStringLiteral("Controllo dati in corso. Attendere..."));
    main.panel_Attesa->show();
    clessidra();
    Servizi::istanza().frmRiepDomanda(&main);
    main.panel_Attesa->hide();
    puntatoreNormale();
}

// Three gates in order: a current application, a registered office in QrySediInteressate, then the
// completeness check. The cheap lookup goes first, so the long check is not run for a draft that
// would be refused anyway.
void voceStBozza(Main& main)
{
    if (nessunaDomanda())
        return;
    gModoStampa = QStringLiteral("Stampa Bozza");
    bool sedeLegale = false;
    conTrappola([&] { sedeLegale = haRighe(QStringLiteral("QrySediInteressate"), filtroSedeLegale()); });
    if (!sedeLegale) {
        MsgBox(QStringLiteral("Sede Legale dell'Operatore presentatore non trovata! Impossibile stampare la bozza."),
               Msg::Critical, QStringLiteral("Stampa Bozza"));
        return;
    }
    // The print window opens only on a true result; on false this entry adds no message of its
    // own.
    if (Servizi::istanza().ControllaDatiDomanda())
        Servizi::istanza().SelBozza(&main);
}

// The course lookup filters by application number, not by operator as the other lookups do: with
// gNumDoma 12, a single CorsiProp row whose NumDoma is 12 is enough to go on to the completeness
// check.
void voceInvia1(Main& main)
{
    if (nessunaDomanda())
        return;
    bool corsi = false;
    conTrappola([&] {
        corsi = haRighe(QStringLiteral("CorsiProp"), platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
    });
    if (!corsi) {
        MsgBox(QStringLiteral("Nessun corso sulla domanda selezionata: impossibile stampare e inviare la domanda!"),
               Msg::Critical, QStringLiteral("Invio domanda"));
        return;
    }
    if (Servizi::istanza().ControllaDatiDomanda())
        Servizi::istanza().Invia(&main);
}

// Does not call nessunaDomanda: with an empty operator filter corsi stays false and the "no
// course" message answers. The refusals run from the cheapest to the most disruptive, so the
// database is opened exclusively only after every other condition holds and the user has agreed.
void voceSpostaCorsi(Main& main)
{
    const QString titolo = QStringLiteral("Riassegnazione Corsi");
    if (gDomandaStampata) {
        MsgBox(QStringLiteral("Domanda già inviata alla Regione\r\nNon è possibile modificare l'assegnazione dei "
                              "corsi alle sedi interessate"),
               Msg::Exclamation, titolo);
        return;
    }
    bool corsi = false;
    qint64 componenti = 0;
    const QString nonEseguita = QStringLiteral("\r\n\r\nLa riassegnazione dei corsi non è stata eseguita.");
    // The counts come before the question and its exclusive opening, which waits for another
    // program's write in words: they wait so too, and their Annulla gives the reassignment up as
    // that wait's does, the program going on. The course condition of the current application is
    // bound value by value; with no application chosen there is nothing to reassign.
    QString motivo;
    bool letti = true;
    conTrappola([&] {
        letti = PassoInAttesa(&main, UsoEsclusivo::Lettura, [&] {
            platform::Database& db = DE().CorsiDB;
            // Reset inside the step, so that a repeated run cannot keep a true from an earlier
            // one. componenti needs no reset: it is looked at only when corsi is true, and then it
            // has just been assigned.
            corsi = false;
            if (!gFiltroOperatore.isEmpty()) {
                QVariantList valori;
                // Kept as a statement of its own because sql() fills valori. Written inside the
                // openSql call, it would compete with the reading of valori, as C++ does not fix
                // the order in which arguments are evaluated.
                const QString condizione = gFiltroOperatore.sql(valori);
                platform::Recordset rs(&db);
                rs.openSql(QStringLiteral("SELECT Corso FROM CorsiProp WHERE ") + condizione, valori);
                corsi = rs.recordCount() > 0;
                rs.close();
            }
            if (corsi) {
                componenti = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiCompo WHERE GrupOpe = ? AND Operatore = ?"),
                                       {gGrupOpe, gOperatore.toLongLong()})
                                 .toLongLong();
            }
        }, &motivo);
    });
    if (!letti) {
        MsgBox(motivo + nonEseguita, Msg::Critical, titolo);
        return;
    }
    if (!corsi) {
        MsgBox(QStringLiteral("Nessun corso inserito per l'operatore selezionato."), Msg::Critical, titolo);
        return;
    }
    // Moving courses needs a source and a destination: a count of 0 or 1 stops here, 2 is the
    // least that goes on.
    if (componenti <= 1) {
        MsgBox(QStringLiteral("C'è una sola sede per l'operatore selezionato. Non è possibile alcuna riassegnazione."),
               Msg::Critical, titolo);
        return;
    }
    if (MsgBox(QStringLiteral("ATTENZIONE: prima di procedere assicurarsi che nessuna installazione CLIENT sia "
                              "connessa alla base dati.\r\n\r\nContinuare ?"),
               Msg::YesNo + Msg::Information, titolo)
        != Msg::Yes)
        return;
    // Another program's write is waited for in words, and its Annulla gives the reassignment up,
    // the connection as it was; another workstation connected still ends the program, as the
    // message says.
    switch (Servizi::istanza().ApriDBEsclusivoInAttesa(&main, &motivo)) {
    case EsitoEsclusivo::Aperta:
        break;
    case EsitoEsclusivo::Rifiutata:
        // No break follows because endProgram does not come back; if it did, control would fall
        // into the InUso message.
        platform::endProgram();
    case EsitoEsclusivo::InUso:
        // motivo now holds the text of the exclusive opening, since the same variable was passed
        // to both waits.
        MsgBox(motivo + nonEseguita, Msg::Critical, titolo);
        return;
    }
    // Runs on the exclusive connection and returns only when the window has closed, so the
    // reopening below cannot happen under it.
    Servizi::istanza().Riass(&main);
    // Left exclusive, the database would stay closed to every other workstation for the rest of
    // the run.
    conTrappola(Servizi::istanza().RiapriDB);
}

void voceAggInst(Main&)
{
    // The update guards itself (it is also reached from its label while disabled states change).
    Servizi::istanza().cmdAggInst();
}

void voceBackup(Main& main)
{
    Servizi::istanza().frmBackup(&main);
}

void voceOpzioni(Main& main)
{
    Servizi::istanza().frmOpzioni(&main);
    // The options may have just switched the highlight off; the label must not keep it.
    MainMenu::ripristinaEtichetta(*main.menu()->Label21);
}

void voceHelp(Main&)
{
    Servizi::istanza().MostraAiuto(Main::ContestoAiuto);
}

// The reply to the message is not looked at: Browser opens however the box is closed.
void voceMailHelp(Main& main)
{
    MsgBox(QStringLiteral("Verrà ora precompilata una mail da inviare all'assitenza Z.E.T.\r\n"
                          "E' opportuno indicare il numero di telefono, la persona di riferimento e il tipo di "
                          "problema riscontrato"),
           Msg::Information);
    Servizi::istanza().Browser(&main);
}

// Takes the same exit as closing the window. The program ends there, so nothing that must run may
// follow the call.
void voceEsci(Main& main)
{
    main.Form_Unload();
}

} // namespace

void ripristinaServizi()
{
    Servizi::istanza() = cablaggio();
}

// A gNumDoma of 0 means that no application is current. The pointer is put back before the message
// so that no hourglass stands over it, and callers simply return, the user having been told.
bool nessunaDomanda()
{
    if (gNumDoma != 0)
        return false;
    puntatoreNormale();
    MsgBox(QStringLiteral("Selezionare prima la DOMANDA da compilare (Selezione Domanda)"), Msg::Exclamation,
           QStringLiteral("Funzione non disponibile"));
    return true;
}

// Built on the first call and kept until the program ends, so references and pointers to its rows
// stay valid. Each row needs button and label names of its own, because lookups stop at the first
// match, and a free grid cell: row 5, column 3 is still empty.
const QList<VoceMenu>& voci()
{
    // By rows, then columns. The blanks in the section 2 caption make it wrap after the dash, as
    // designed.
    static const QList<VoceMenu> tabella = {
        {"cmdSelDoma", "Label8", "Selezione Domanda (Operatore)",
         "Inserimento/Cancellazione/Selezione Domanda da compilare", false, 1, 1,
         "imgSelDoma", voceSelDoma, &MainMenu::cmdSelDoma, &MainMenu::Label8},
        {"cmdSpostaCorsi", "lblMenu", "Riassegnazione Corsi ", "Riassegnazione Corsi", false, 1, 2,
         "imgRiass", voceSpostaCorsi, &MainMenu::cmdSpostaCorsi, &MainMenu::lblMenu_5},
        {"cmdOpzioni", "Label21", "Opzioni", "Impostazioni grafiche schermata principale", false, 1, 3,
         "imgOpzioni", voceOpzioni, &MainMenu::cmdOpzioni, &MainMenu::Label21},
        {"cmdAllega", "Label18", "Riepilogo dati della Domanda", "Riepilogo Dati Domanda", true, 2, 1,
         "imgRiepilogo", voceAllega, &MainMenu::cmdAllega, &MainMenu::Label18},
        {"cmdStBozza", "Label12", "Stampa Bozza", "Stampa Bozza della Domanda in compilazione", true, 2, 2,
         "imgStBozza", voceStBozza, &MainMenu::cmdStBozza, &MainMenu::Label12},
        {"cmdHelp", "Label14", "Aiuto (tasto F1)", "Aiuto contestuale in linea", false, 2, 3,
         "imgHelp", voceHelp, &MainMenu::cmdHelp, &MainMenu::Label14},
        {"cmdOpe", "Label9", "Sezione 1 - Scheda Operatore",
         "Compilazione Sezione 1 - Scheda Operatore (dati anagrafici Operatore proponente)", true, 3, 1,
         "imgOperator", voceOpe, &MainMenu::cmdOpe, &MainMenu::Label9},
        {"cmdInvia1", "Label13", "Stampa Definitivo Invio Domanda",
         "Stampa del modulo di Domanda in forma definitiva e invio dati alla Regione", true, 3, 2,
         "imgMail", voceInvia1, &MainMenu::cmdInvia1, &MainMenu::Label13},
        {"cmdBackup", "Label16", "Salvataggio/ Recupero Dati", "Salvataggio/ Recupero Dati", false, 3, 3,
         "imgBackup", voceBackup, &MainMenu::cmdBackup, &MainMenu::Label16},
        {"cmdCompo", "Label10", "Sezione 2 -" + QString(18, QLatin1Char(' ')) + "Sedi Operative Interessate",
         "Compilazione Sezione 1 - Scheda Operatore (dati anagrafici Sede Legale)", true, 4, 1,
         "imgComponen", voceCompo, &MainMenu::cmdCompo, &MainMenu::Label10},
        {"cmdAggInst", "lblAggiorna", "Aggiorna base dati",
         "Aggiorna dati anagrafici operatori proponenti e sedi legali / aziende committenti dei corsi",
         true, 4, 2,
         QString(), voceAggInst, &MainMenu::cmdAggInst, &MainMenu::lblAggiorna},
        // Leaving returns to the desktop of this system.
        {"cmdEsci", "Label15", "Esci", "Esci dal programma", false, 4, 3,
         "imgExit", voceEsci, &MainMenu::cmdEsci, &MainMenu::Label15},
        {"cmdCorsi", "Label11", "Sezione 3 Corsi", "Compilazione schede Caratteristiche dei Corsi", true, 5, 1,
         "imgCorsi", voceCorsi, &MainMenu::cmdCorsi, &MainMenu::Label11},
        {"cmdMailHelp", "Label20", "Contatta l'assistenza",
         "Avvia il programma di Posta Elettronica  per contattare l'Assistenza Z.E.T.", false, 5, 2,
         "imgAssistenza", voceMailHelp, &MainMenu::cmdMailHelp, &MainMenu::Label20},
    };
    return tabella;
}

// Compares button names only, ignoring case: "CMDOPE" runs voceOpe, while "Label9" matches nothing
// and does nothing. richiedeDomanda is not consulted here, so an action that needs an application
// must check for itself.
void esegui(Main& main, const QString& pulsante)
{
    for (const VoceMenu& v : voci()) {
        if (v.pulsante.compare(pulsante, Qt::CaseInsensitive) == 0) {
            v.azione(main);
            return;
        }
    }
}

} // namespace MainAzioni
