/*
 * Loads operators, components, occasional sites and the uses of those sites from text files into
 * the database, either as a first installation or as an update. Both modes read through
 * perOgniRiga, which cuts each line into the shared g_campi before calling the loader's lambda.
 * The installation loaders insert every line and report trouble by throwing ArrestoInstallazione,
 * which conTransazione turns into a message and the end of the program once the rows are rolled
 * back. The update loaders search for each key, then update or insert, and return false after a
 * rollback. Operators must come before components, and components before the legal seats are
 * assigned or checked.
 */
#include "maintenance/CaricaAnagrafe.h"

#include "core/Campi.h"
#include "core/Connessione.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/RigheCancelletti.h"
#include "maintenance/CaricamentoComune.h"
#include "platform/EndProgram.h"
#include "platform/LineReader.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Progress.h"

#include <QFileInfo>

#include <functional>

namespace {

const QString kTitoloInstallazione = QStringLiteral("Installazione Base Dati");
const QString kTitoloAggiornamento = QStringLiteral("Aggiornamento Base Dati");
// Closes the messages about an empty operators or components file; the occasional sites have a
// milder closing of their own.
const QString kChiusuraInstallazione = QStringLiteral("\n\rImpossibile utilizzare il programma.");

// These phrases follow the error text on a new line and tell the user which load failed. Those for
// operators, sites and uses serve both modes, while the components have one for each mode.
const QString kCtxOper = QStringLiteral("durante il caricamento dei dati anagrafici dell' OPERATORE/I");
const QString kCtxCompoInst = QStringLiteral("durante il caricamento dei dati anagrafici dei COMPONENTI");
const QString kCtxCompoAgg = QStringLiteral("durante il caricamento dei dati anagrafici del COMPONENTE/I");
const QString kCtxSediOcc = QStringLiteral("durante il caricamento dei dati anagrafici delle SEDI OCCASIONALI");
const QString kCtxSediUtil = QStringLiteral("durante il caricamento dei dati di utilizzo delle SEDI OCCASIONALI");

// Shown by both update loaders that read the operators file: the one that writes the operators and
// the one that assigns their legal seats.
const QString kOperVuotoAgg = QStringLiteral(
    "ATTENZIONE: il file Oper.TX1 contenente le anagrafiche degli Operatori da aggiornare risulta vuoto. "
    "Impossibile continuare l'operazione di aggiornamento.");
const QString kCompoVuotoAgg = QStringLiteral(
    "ATTENZIONE: il file Compo.TX1 contenente le anagrafiche dei Componenti da aggiornare risulta vuoto. "
    "Impossibile continuare l'operazione di aggiornamento.");

// The values of the line being loaded, viewed in place: perOgniRiga cuts each line into them.
CampiRiga g_campi;

// The view points into the line buffer held by perOgniRiga, so it is good only until the next line
// is read. Indexes start at 0 and are not checked here.
QStringView campo(int n)
{
    return g_campi[static_cast<size_t>(n)];
}

// Makes a copy that owns its characters, which the update loaders need because they collect their
// values in QVariant lists instead of binding views.
QString campoTesto(int n)
{
    return g_campi[static_cast<size_t>(n)].toString();
}

// A text field cut to n characters and trimmed, as a value to bind.
platform::SqlValue testo(int n, int larghezza)
{
    return Taglia(campo(n), larghezza);
}

// A table name cannot be bound as a parameter, so it is written into the text through
// Identificatore, while the values stay as question marks. The replacement works on a copy and
// touches every $T in the statement.
QString sql(const QString& testo, const QString& tabella)
{
    return QString(testo).replace(QLatin1String("$T"), Identificatore(tabella));
}

// Reads the file one line at a time: each line stripped of blanks and cut into g_campi, then
// handed to perRiga. The counter of records goes to avanzamento when there is one; it has room for
// the registry of any region.
void perOgniRiga(const QString& percorso, const QString& tabella, platform::Progress* avanzamento, qint64& contatore,
                 const std::function<void()>& perRiga)
{
    platform::LineReader lettore(percorso);
    // The counter belongs to the caller, which tests it after the pass to recognise an empty file,
    // so it has to start from zero here.
    contatore = 0;
    // The update loaders and the single-step installation forms pass a null avanzamento, so the
    // throttle is built without a progress to report to.
    platform::ProgressThrottle progresso(avanzamento);
    progresso.item(percorso, tabella);
    QString riga;
    while (lettore.next(riga)) {
        // The fields are views over riga, and next() writes the following line into that same
        // string. A handler must therefore use or copy its fields before it returns.
        SeparaCampiViste(TogliSpazi(QStringView(riga)), g_campi);
        perRiga();
        // Counted only after perRiga has returned: if the handler throws on the third line, the
        // caller's counter stays at 2 and finish is not reached.
        ++contatore;
        progresso.count(contatore);
    }
    progresso.finish(contatore);
}

// The folder of the program, used where the caller gives no folder. CaricaRegistroInstallazione
// has a parameter of the same name, which hides this function inside it.
QString cartella()
{
    return platform::ProgramFolder::path();
}

// Whether the uses file beside the sites, in the folder being loaded, has lines.
bool fileConRigheUtil(const QString& cartellaFile)
{
    // Lets the sites loaders compare the two files before the uses themselves are loaded, since
    // sites and uses are expected to be both present or both empty.
    return FileConRighe(platform::ProgramFolder::findInFolder(cartellaFile, QStringLiteral("SEDIUTIL.TX1")));
}

// The component of type "SL" of the operator, or 0 when it has none.
ComandoSql comandoSedeLegale()
{
    // Ordering by rowid makes the choice repeatable when an operator has several "SL" components:
    // the row with the lowest rowid is taken. The command is prepared by the caller once and run
    // again for each operator.
    return ComandoSql(QStringLiteral("SELECT Componente FROM CorsiCompo WHERE GrupOpe = ? AND Operatore = ? "
                                     "AND TipoCompo = 'SL' ORDER BY rowid LIMIT 1"));
}

// Takes the value out before finish() releases the result, so the command can be run again for the
// next operator. The 0 given for a missing seat is the same mark that Corrispondenza uses for "not
// assigned yet".
qint64 sedeLegale(ComandoSql& cerca, const QString& gruppo, qint64 operatore)
{
    platform::Statement& q = cerca.esegui({gruppo, operatore});
    const qint64 c = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return c;
}

// Runs an update-mode loader in a transaction: an Errore shows the loader's message and gives False
// with the loader's rows rolled back.
bool inAggiornamento(const QString& titolo, const QString& contesto, const std::function<bool()>& corpo)
{
    // The transaction lives inside the try, so when an Errore arrives it has already been undone
    // before the message box opens, and no transaction stays open while the user reads. Exceptions
    // of other types pass through to the caller.
    try {
        platform::Database::Transaction tx(DE().CorsiDB);
        // Leaving without commit makes the destructor of tx undo the rows. The body has already
        // shown its own message by then, so none is added here.
        if (!corpo())
            return false;
        tx.commit();
        return true;
    } catch (const Errore& e) {
        platform::MsgBox(TestoErrore(e) + QStringLiteral("\n\r") + contesto, platform::Msg::OkOnly | platform::Msg::Critical,
                         titolo);
        return false;
    }
}

// Turns an error into a stop of the installation. It always asks for CorsiOper to be emptied,
// because the operators may have been committed by an earlier step in its own transaction, where
// the rollback of the current step cannot reach them. sediOcc asks the same for the occasional
// sites.
ArrestoInstallazione arrestoErrore(const Errore& e, const QString& contesto, bool sediOcc)
{
    ArrestoInstallazione a;
    a.testo = TestoErrore(e) + QStringLiteral("\n\r") + contesto;
    a.titolo = kTitoloInstallazione;
    a.svuotaOper = true;
    a.svuotaSediOcc = sediOcc;
    return a;
}

// Runs one installation step, or the whole sequence, as a single transaction. ArrestoInstallazione
// is caught outside the scope of tx, so the rollback comes first and the deletions made by
// FermaInstallazione are not part of it. An Errore that a loader has not converted goes on to the
// caller.
void conTransazione(const std::function<void()>& corpo)
{
    try {
        platform::Database::Transaction tx(DE().CorsiDB);
        corpo();
        tx.commit();
    } catch (const ArrestoInstallazione& a) {
        FermaInstallazione(a);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Installation mode

namespace installazione {

// Writes each operator twice, to the given table and to Operatori, and has to run inside
// conTransazione, which handles the stop it throws. Corrispondenza starts at 0, meaning that no
// legal seat is assigned; the later steps look for that value.
void operatori(const QString& percorso, const QString& tabella, platform::Progress* avanzamento)
{
    qint64 contatore = 0;
    try {
        ComandoSql oper(sql(QStringLiteral(
            "INSERT INTO $T (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, LegNome, LegComNasc, LegProvNasc, "
            "LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, CodCCIAA, AnnoCCIAA, AttEcono, PartitaIVA, Corrispondenza, "
            "ContABI, ContDesBanca, ContCAB, ContAge, ContIndirAge, ContNumCC, ContIntCC) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,'','','','','','','')"), tabella));
        ComandoSql operatori(QStringLiteral(
            "INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA) "
            "VALUES (?,?,?,?,?,?)"));
        perOgniRiga(percorso, tabella, avanzamento, contatore, [&] {
            // The values shared by the two inserts are built once, so both tables receive the same
            // key and the same identity data.
            const platform::SqlValue g = testo(0, 1);
            const platform::SqlValue o = NumeroSql(campo(1));
            const platform::SqlValue den = testo(2, 100);
            const platform::SqlValue tipo = testo(3, 2);
            const platform::SqlValue cf = testo(4, 16);
            const platform::SqlValue piva = testo(13, 11);
            // The birth date is one field cut by position into day, month and year: 05121960 gives
            // 05, 12 and 1960. A shorter field gives empty pieces for the missing positions, not
            // an error.
            const QStringView nascita = campo(8);
            oper.esegui({g, o, den, tipo, cf, testo(5, 35), testo(6, 30), testo(7, 2), TogliSpazi(nascita.mid(0, 2)),
                         TogliSpazi(nascita.mid(2, 2)), TogliSpazi(nascita.mid(4, 4)), testo(9, 2), testo(10, 7),
                         testo(11, 4), NumeroSql(campo(12)), piva});
            operatori.esegui({g, o, den, tipo, cf, piva});
        });
    } catch (const Errore& e) {
        throw arrestoErrore(e, kCtxOper, false);
    }
    // With no line read there are no operators of this load to remove, so this stop asks only for
    // the connection to be closed.
    if (contatore == 0) {
        ArrestoInstallazione a;
        a.testo = QStringLiteral("ATTENZIONE: non è presente alcun OPERATORE da caricare nella base dati.")
            + kChiusuraInstallazione;
        a.titolo = kTitoloInstallazione;
        a.chiudiConnessione = true;
        throw a;
    }
}

// With sedeLegale, each operator takes its legal seat (its first "SL" component) as the line is read,
// instead of one statement over every operator afterwards.
void componenti(const QString& percorso, const QString& tabella, platform::Progress* avanzamento, bool sedeLegale)
{
    qint64 contatore = 0;
    try {
        ComandoSql compo(sql(QStringLiteral(
            "INSERT INTO $T (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, CodComune, Cap, Indirizzo, "
            "Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, CodBacino, Email, Riferimento) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'','')"), tabella));
        // The second table holds a reduced row with the district code, which the first one does
        // not receive. Its name is fixed, while the first table is chosen by the caller.
        ComandoSql componenti(QStringLiteral(
            "INSERT INTO Componenti (GrupOpe, Operatore, Componente, Denominazione, CodComune, Cod_Quartiere, Indirizzo) "
            "VALUES (?,?,?,?,?,?,?)"));
        // Only an operator still without a seat takes one: the first "SL" line of the file wins.
        ComandoSql corrispondenza(QStringLiteral(
            "UPDATE CorsiOper SET Corrispondenza = ? WHERE GrupOpe = ? AND Operatore = ? AND Corrispondenza = 0"));
        perOgniRiga(percorso, tabella, avanzamento, contatore, [&] {
            const platform::SqlValue g = testo(0, 1);
            const platform::SqlValue o = NumeroSql(campo(1));
            const platform::SqlValue c = NumeroSql(campo(2));
            const platform::SqlValue den = testo(4, 100);
            const platform::SqlValue com = testo(5, 6);
            const platform::SqlValue ind = testo(7, 50);
            // An empty basin field is stored as 0 explicitly and does not go through the number
            // conversion.
            const platform::SqlValue bacino = campo(14).isEmpty() ? platform::SqlValue(qint64(0)) : NumeroSql(campo(14));
            const platform::SqlValue tipo = testo(3, 2);
            compo.esegui({g, o, c, tipo, den, com, testo(6, 5), ind, testo(8, 4), testo(9, 10), testo(10, 10),
                          testo(11, 10), testo(12, 30), testo(13, 30), bacino});
            // The update works on CorsiOper, so the operators must already be there. The type is
            // compared after the cut to two characters and without regard to case. If an operator
            // has "SL" components 3 and then 7, the first sets Corrispondenza to 3 and the second
            // matches no row.
            if (sedeLegale && tipo.text().compare(u"SL", Qt::CaseInsensitive) == 0)
                corrispondenza.esegui({c, g, o});
            // ValNumero can give a double or another numeric type; the test keeps a double as it
            // is and binds anything else as an integer.
            const QVariant quartiere = ValNumero(campo(15));
            componenti.esegui({g, o, c, den, com,
                               quartiere.typeId() == QMetaType::Double ? platform::SqlValue(quartiere.toDouble())
                                                                       : platform::SqlValue(quartiere.toLongLong()),
                               ind});
        });
    } catch (const Errore& e) {
        throw arrestoErrore(e, kCtxCompoInst, false);
    }
    // The operators were loaded before this step and are of no use without components, so they are
    // removed too, and the connection is closed.
    if (contatore == 0) {
        ArrestoInstallazione a;
        a.testo = QStringLiteral("ATTENZIONE: non è presente alcun COMPONENTE da caricare nella base dati.")
            + kChiusuraInstallazione;
        a.titolo = kTitoloInstallazione;
        a.svuotaOper = true;
        a.chiudiConnessione = true;
        throw a;
    }
}

// An operator left without a legal seat stops the installation, named as a walk of the operators
// in their order would meet it first.
void verificaSediLegali()
{
    // Relies on 0 still meaning "no seat", so it must run after the components have been loaded
    // and the seats assigned. The lowest rowid is reported and the rest are not listed. The stop
    // thrown here undoes the surrounding transaction.
    platform::Database& db = DE().CorsiDB;
    QSqlQuery q = db.exec(QStringLiteral("SELECT GrupOpe, Operatore FROM CorsiOper WHERE Corrispondenza = 0 "
                                         "ORDER BY rowid LIMIT 1"));
    if (q.next()) {
        ArrestoInstallazione a;
        a.testo = QStringLiteral("Manca la sede legale dell'Operatore ") + q.value(0).toString() + QStringLiteral(" - ")
            + q.value(1).toString() + QStringLiteral(". Impossibile utilizzare il programma.");
        a.titolo = QStringLiteral("Installazione/Aggiornamento Base Dati");
        a.svuotaOper = true;
        throw a;
    }
}

// Every operator takes its legal seat (the first "SL" component) in one statement.
void corrispondenza()
{
    // COALESCE turns a missing "SL" component into 0 instead of Null, and without it the check
    // that follows, which looks for 0, would not find that operator. Every operator is rewritten,
    // including those that already had a seat.
    DE().CorsiDB.exec(QStringLiteral(
        "UPDATE CorsiOper SET Corrispondenza = COALESCE((SELECT c.Componente FROM CorsiCompo AS c "
        "WHERE c.GrupOpe = CorsiOper.GrupOpe AND c.Operatore = CorsiOper.Operatore AND c.TipoCompo = ? "
        "ORDER BY c.rowid LIMIT 1), 0)"),
                      {QStringLiteral("SL")});
    verificaSediLegali();
}

void sediOccasionali(const QString& percorso, const QString& tabella, const QString& cartellaFile,
                     platform::Progress* avanzamento)
{
    // Occasional sites are optional: a missing file ends the step quietly, before any comparison
    // with the uses file.
    if (!QFileInfo(percorso).isFile())
        return;
    qint64 contatore = 0;
    bool usiConRighe = false;
    try {
        ComandoSql sedi(sql(QStringLiteral(
            "INSERT INTO $T (SedeOcc, Denominazione, Indirizzo, CodComune, Cap, Pref, Tel, PrefFax, Fax, CodBacino) "
            "VALUES (?,?,?,?,?,?,?,?,?,?)"), tabella));
        perOgniRiga(percorso, tabella, avanzamento, contatore, [&] {
            const platform::SqlValue bacino = campo(9).isEmpty() ? platform::SqlValue(qint64(0)) : NumeroSql(campo(9));
            sedi.esegui({NumeroSql(campo(0)), testo(1, 100), testo(2, 50), testo(3, 6), testo(4, 5), testo(5, 4),
                         testo(6, 10), testo(7, 4), testo(8, 10), bacino});
        });
        // Kept inside the try so that an error while looking at the uses file is reported in the
        // same way as an error in the sites.
        usiConRighe = fileConRigheUtil(cartellaFile);
    } catch (const Errore& e) {
        throw arrestoErrore(e, kCtxSediOcc, true);
    }
    const QString chiusura = QStringLiteral("\n\rImpossibile continuare l'installazione.");
    // Sites and uses must agree: both with lines or both empty. Here no site was inserted, so only
    // the operators have to be emptied.
    if (contatore == 0 && usiConRighe) {
        ArrestoInstallazione a;
        a.testo = QStringLiteral("ATTENZIONE: il file con i dati anagrafici delle sedi occasionali è vuoto, "
                                 "ma non lo è quello con i dati di utilizzo delle sedi stesse. La base dati è incompleta.")
            + chiusura;
        a.titolo = kTitoloInstallazione;
        a.svuotaOper = true;
        throw a;
    }
    // The opposite case: sites were inserted but nothing uses them, so their table is emptied
    // together with the operators.
    if (contatore > 0 && !usiConRighe) {
        ArrestoInstallazione a;
        a.testo = QStringLiteral("ATTENZIONE: il file con i dati di utilizzo delle sedi occasionali è vuoto. "
                                 "La base dati è incompleta.")
            + chiusura;
        a.titolo = kTitoloInstallazione;
        a.svuotaOper = true;
        a.svuotaSediOcc = true;
        throw a;
    }
}

// Has no check for an empty file, because sediOccasionali has already compared the two files. The
// counter is declared only because perOgniRiga needs one.
void usiSediOccasionali(const QString& percorso, const QString& tabella, platform::Progress* avanzamento)
{
    if (!QFileInfo(percorso).isFile())
        return;
    qint64 contatore = 0;
    try {
        ComandoSql usi(sql(QStringLiteral(
            "INSERT INTO $T (GrupOpe, Operatore, Componente, SedeOcc, Email, Riferimento) VALUES (?,?,?,?,'','')"),
            tabella));
        perOgniRiga(percorso, tabella, avanzamento, contatore, [&] {
            // The group goes in as the file has it, neither cut nor trimmed.
            usi.esegui({campo(0), NumeroSql(campo(1)), NumeroSql(campo(2)), NumeroSql(campo(3))});
        });
    } catch (const Errore& e) {
        throw arrestoErrore(e, kCtxSediUtil, true);
    }
}

} // namespace installazione

// Ends a failed installation in a fixed order: message, deletions, closing, end of the program.
// The deletions are for rows that earlier steps committed in transactions of their own; rows of
// the failed step are already gone.
void FermaInstallazione(const ArrestoInstallazione& arresto)
{
    platform::MsgBox(arresto.testo, platform::Msg::OkOnly | platform::Msg::Critical, arresto.titolo);
    platform::Database& db = DE().CorsiDB;
    // One try covers both deletions, so if the first fails the second is not attempted.
    try {
        if (arresto.svuotaOper && db.isOpen())
            db.exec(QStringLiteral("DELETE FROM CorsiOper"));
        if (arresto.svuotaSediOcc && db.isOpen())
            db.exec(QStringLiteral("DELETE FROM CorsiSediOcc"));
    } catch (const Errore&) {
        // The program ends in any case; the loads were rolled back already.
    }
    // Closing comes after the deletions because they need the connection.
    if (arresto.chiudiConnessione)
        db.close();
    platform::endProgram();
}

// Runs the whole installation in one transaction, so a failure at any step leaves none of the
// files loaded. The order matters: components assign seats on operator rows already inserted, the
// check needs all components, and the sites are compared with the uses file before the uses go in.
void CaricaRegistroInstallazione(const QString& cartella, platform::Progress* avanzamento)
{
    const auto percorso = [&](const QString& nome) { return platform::ProgramFolder::findInFolder(cartella, nome); };
    conTransazione([&] {
        installazione::operatori(percorso(QStringLiteral("oper.tx1")), QStringLiteral("CorsiOper"), avanzamento);
        // The last argument makes each "SL" line assign the seat during the load, which is why
        // this path calls the check directly and not the statement over all operators.
        installazione::componenti(percorso(QStringLiteral("compo.tx1")), QStringLiteral("CorsiCompo"), avanzamento, true);
        installazione::verificaSediLegali();
        installazione::sediOccasionali(percorso(QStringLiteral("sediocc.tx1")), QStringLiteral("CorsiSediOcc"), cartella,
                                       avanzamento);
        installazione::usiSediOccasionali(percorso(QStringLiteral("sediutil.tx1")), QStringLiteral("CorsiSediOccUtil"),
                                          avanzamento);
    });
}

// The overload without a log file is the installation form. Each of these forms commits its own
// transaction, so a later stop must empty tables filled by the earlier ones.
void AggCorsiOper(const QString& percorso, const QString& tabella)
{
    conTransazione([&] { installazione::operatori(percorso, tabella, nullptr); });
}

// Seats are not assigned during this load, so Corrispondenza stays at 0 until the one-argument
// AggCorsiOperCorrisp is run.
void AggCorsiCompo(const QString& percorso, const QString& tabella)
{
    conTransazione([&] { installazione::componenti(percorso, tabella, nullptr, false); });
}

void AggCorsiOperCorrisp(const QString& modo)
{
    // Only the installation runs this form; its other errors go to the caller's handling.
    Q_UNUSED(modo);
    conTransazione([] { installazione::corrispondenza(); });
}

void AggCorsiSediOcc(const QString& percorso, const QString& tabella)
{
    // The uses file is looked for in the program folder, whatever folder percorso names.
    conTransazione([&] { installazione::sediOccasionali(percorso, tabella, cartella(), nullptr); });
}

void AggCorsiSediOccUtil(const QString& percorso, const QString& tabella)
{
    conTransazione([&] { installazione::usiSediOccasionali(percorso, tabella, nullptr); });
}

// ---------------------------------------------------------------------------------------------
// Update mode

bool AggCorsiOper(const QString& percorso, const QString& tabella, const QString& fileLog)
{
    Q_UNUSED(fileLog);
    qint64 contatore = 0;
    const bool riuscito = inAggiornamento(kTitoloAggiornamento + QStringLiteral(" - AggCorsiOper"), kCtxOper, [&] {
        // The order of these nine columns must match the list legali, because the stored value and
        // the value from the file are paired by index below.
        ComandoSql cerca(sql(QStringLiteral(
            "SELECT LegNome, LegComNasc, LegProvNasc, LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, CodCCIAA, AnnoCCIAA "
            "FROM $T WHERE GrupOpe = ? AND Operatore = ? LIMIT 1"), tabella));
        // The values are bound by position: six of identity, nine legal ones, the activity, then
        // the key again for the WHERE. A column added here must be added at the same place in the
        // lists.
        ComandoSql aggiorna(sql(QStringLiteral(
            "UPDATE $T SET GrupOpe = ?, Operatore = ?, Denominazione = ?, TipoOper = ?, CodFisc = ?, PartitaIVA = ?, "
            "LegNome = ?, LegComNasc = ?, LegProvNasc = ?, LegGGNasc = ?, LegMMNasc = ?, LegAAAANasc = ?, ProvCCIAA = ?, "
            "CodCCIAA = ?, AnnoCCIAA = ?, AttEcono = ? WHERE GrupOpe = ? AND Operatore = ?"), tabella));
        ComandoSql inserisci(sql(QStringLiteral(
            "INSERT INTO $T (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA, LegNome, LegComNasc, "
            "LegProvNasc, LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, CodCCIAA, AnnoCCIAA, AttEcono) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), tabella));
        ComandoSql cercaOp(QStringLiteral("SELECT 1 FROM Operatori WHERE GrupOpe = ? AND Operatore = ? LIMIT 1"));
        ComandoSql aggiornaOp(QStringLiteral(
            "UPDATE Operatori SET GrupOpe = ?, Operatore = ?, Denominazione = ?, TipoOper = ?, CodFisc = ?, "
            "PartitaIVA = ? WHERE GrupOpe = ? AND Operatore = ?"));
        ComandoSql inserisciOp(QStringLiteral(
            "INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA) VALUES (?,?,?,?,?,?)"));

        perOgniRiga(percorso, tabella, nullptr, contatore, [&] {
            const QString g = Taglia(campoTesto(0), 1);
            const QVariant o = Numero(campoTesto(1));
            // These values are replaced by the file at every update, unlike the legal ones below,
            // which only fill gaps.
            const QVariantList identita{g, o, Taglia(campoTesto(2), 100), Taglia(campoTesto(3), 2), Taglia(campoTesto(4), 16),
                                        Taglia(campoTesto(13), 11)};
            const QString nascita = campoTesto(8);
            const QVariantList legali{Taglia(campoTesto(5), 35), Taglia(campoTesto(6), 30), Taglia(campoTesto(7), 2),
                                      TogliSpazi(nascita.mid(0, 2)), TogliSpazi(nascita.mid(2, 2)),
                                      TogliSpazi(nascita.mid(4, 4)), Taglia(campoTesto(9), 2), Taglia(campoTesto(10), 7),
                                      Taglia(campoTesto(11), 4)};
            const QVariant attivita = Numero(campoTesto(12));
            // A lost connection is met by binding the commands again and repeating the line, a few times.
            ConRiconnessione([&] {
                // The search is part of the repeated block, so a second attempt looks again at
                // what is stored and chooses between update and insert afresh.
                platform::Statement& q = cerca.esegui({g, o});
                if (q.next()) {
                    // The legal representative and the registration keep what is stored; only Null is filled.
                    QVariantList valori = identita;
                    for (int i = 0; i < legali.size(); ++i)
                        valori << (q.value(i).isNull() ? legali.at(i) : q.value(i));
                    // Released only after the loop, which still reads the stored columns, and
                    // before the write to the same table.
                    q.finish();
                    aggiorna.esegui(valori + QVariantList{attivita, g, o});
                } else {
                    q.finish();
                    inserisci.esegui(identita + legali + QVariantList{attivita});
                }
                // Operatori is searched separately, so its row is inserted or updated according to
                // its own state and not to what was found in the first table.
                platform::Statement& p = cercaOp.esegui({g, o});
                const bool esiste = p.next();
                p.finish();
                if (esiste)
                    aggiornaOp.esegui(identita + QVariantList{g, o});
                else
                    inserisciOp.esegui(identita);
            });
        });
        // An empty file counts as a failed update: the user is told and false makes
        // inAggiornamento leave without committing.
        if (contatore == 0) {
            platform::MsgBox(kOperVuotoAgg, platform::Msg::OkOnly | platform::Msg::Critical, kTitoloAggiornamento);
            return false;
        }
        return true;
    });
    return riuscito;
}

bool AggCorsiCompo(const QString& percorso, const QString& tabella, const QString& fileLog)
{
    Q_UNUSED(fileLog);
    qint64 contatore = 0;
    return inAggiornamento(kTitoloAggiornamento + QStringLiteral(" - AggCorsiCompo"), kCtxCompoAgg, [&] {
        // The seven columns are in the same order as contatti, which is compared with them by
        // index.
        ComandoSql cerca(sql(QStringLiteral(
            "SELECT Cap, Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero FROM $T "
            "WHERE GrupOpe = ? AND Operatore = ? AND Componente = ? LIMIT 1"), tabella));
        // Email and Riferimento are not among the columns set, so what is stored there survives an
        // update.
        ComandoSql aggiorna(sql(QStringLiteral(
            "UPDATE $T SET GrupOpe = ?, Operatore = ?, Componente = ?, TipoCompo = ?, Denominazione = ?, CodComune = ?, "
            "Indirizzo = ?, CodBacino = ?, Cap = ?, Pref = ?, Tel = ?, PrefFax = ?, Fax = ?, StatoEstero = ?, "
            "CittaEstero = ? WHERE GrupOpe = ? AND Operatore = ? AND Componente = ?"), tabella));
        ComandoSql inserisci(sql(QStringLiteral(
            "INSERT INTO $T (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, CodComune, Indirizzo, CodBacino, "
            "Cap, Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, Riferimento, Email) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'','')"), tabella));
        ComandoSql cercaC(QStringLiteral(
            "SELECT 1 FROM Componenti WHERE GrupOpe = ? AND Operatore = ? AND Componente = ? LIMIT 1"));
        ComandoSql aggiornaC(QStringLiteral(
            "UPDATE Componenti SET GrupOpe = ?, Operatore = ?, Componente = ?, Denominazione = ?, CodComune = ?, "
            "Cod_Quartiere = ?, Indirizzo = ? WHERE GrupOpe = ? AND Operatore = ? AND Componente = ?"));
        ComandoSql inserisciC(QStringLiteral(
            "INSERT INTO Componenti (GrupOpe, Operatore, Componente, Denominazione, CodComune, Cod_Quartiere, Indirizzo) "
            "VALUES (?,?,?,?,?,?,?)"));

        perOgniRiga(percorso, tabella, nullptr, contatore, [&] {
            const QString g = Taglia(campoTesto(0), 1);
            const QVariant o = Numero(campoTesto(1));
            const QVariant c = Numero(campoTesto(2));
            const QString den = Taglia(campoTesto(4), 100);
            const QString com = Taglia(campoTesto(5), 6);
            const QString ind = Taglia(campoTesto(7), 50);
            const QVariant bacino = campoTesto(14).isEmpty() ? QVariant(qint64(0)) : Numero(campoTesto(14));
            // Replaced from the file every time, whereas contatti only fills blanks. Together the
            // two lists follow the column order of both the update and the insert.
            const QVariantList sempre{g, o, c, Taglia(campoTesto(3), 2), den, com, ind, bacino};
            const QVariantList contatti{Taglia(campoTesto(6), 5),   Taglia(campoTesto(8), 4),   Taglia(campoTesto(9), 10),
                                        Taglia(campoTesto(10), 10), Taglia(campoTesto(11), 10), Taglia(campoTesto(12), 30),
                                        Taglia(campoTesto(13), 30)};
            platform::Statement& q = cerca.esegui({g, o, c});
            if (q.next()) {
                // Contact columns are filled only where the stored value is blank (Null or empty).
                QVariantList valori = sempre;
                // For example, a stored postcode 20100 stays even if the file brings 20121, while
                // a blank one takes 20121.
                for (int i = 0; i < contatti.size(); ++i)
                    valori << (NulloOVuoto(q.value(i)) ? contatti.at(i) : q.value(i));
                q.finish();
                aggiorna.esegui(valori + QVariantList{g, o, c});
            } else {
                q.finish();
                inserisci.esegui(sempre + contatti);
            }
            // Componenti has no gaps to preserve: its row is rewritten whole from the file, or
            // inserted if the key is not there.
            const QVariantList componente{g, o, c, den, com, ValNumero(campoTesto(15)), ind};
            platform::Statement& p = cercaC.esegui({g, o, c});
            const bool esiste = p.next();
            p.finish();
            if (esiste)
                aggiornaC.esegui(componente + QVariantList{g, o, c});
            else
                inserisciC.esegui(componente);
        });
        if (contatore == 0) {
            platform::MsgBox(kCompoVuotoAgg, platform::Msg::OkOnly | platform::Msg::Critical, kTitoloAggiornamento);
            return false;
        }
        return true;
    });
}

// Reads the operators file again, this time only as the list of operators to handle, so operators
// outside the file are not touched. Operators and components must have been updated before,
// because the seat is searched in CorsiCompo.
bool AggCorsiOperCorrisp(const QString& percorso, const QString& tabella, const QString& fileLog)
{
    Q_UNUSED(fileLog);
    qint64 contatore = 0;
    return inAggiornamento(kTitoloAggiornamento + QStringLiteral(" - AggCorsiOperCorrisp"), kCtxOper, [&] {
        ComandoSql cerca(sql(QStringLiteral("SELECT Corrispondenza FROM $T WHERE GrupOpe = ? AND Operatore = ? LIMIT 1"),
                             tabella));
        ComandoSql scrivi(sql(QStringLiteral("UPDATE $T SET Corrispondenza = ? WHERE GrupOpe = ? AND Operatore = ?"),
                              tabella));
        ComandoSql cercaSede = comandoSedeLegale();
        perOgniRiga(percorso, tabella, nullptr, contatore, [&] {
            const QString g = Taglia(campoTesto(0), 1);
            const QVariant o = Numero(campoTesto(1));
            ConRiconnessione([&] {
                platform::Statement& q = cerca.esegui({g, o});
                // An operator of the file that is not in the table means the earlier step did not
                // load it. If the error leaves this block, inAggiornamento reports it and undoes
                // the seats written so far.
                if (!q.next())
                    throw Errore(Errore::NessunRecordCorrente, QStringLiteral("Operatore %1 - %2 assente").arg(g, o.toString()));
                // Copied out before finish(), since the decision below is taken after the result
                // has been released.
                const QVariant attuale = q.value(0);
                q.finish();
                // A correspondence already chosen stays; a missing legal seat gives 0 and is looked up
                // again at the next update.
                if (attuale.isNull() || attuale.toLongLong() == 0)
                    scrivi.esegui({sedeLegale(cercaSede, g, o.toLongLong()), g, o});
            });
        });
        if (contatore == 0) {
            platform::MsgBox(kOperVuotoAgg, platform::Msg::OkOnly | platform::Msg::Critical, kTitoloAggiornamento);
            return false;
        }
        return true;
    });
}

bool AggCorsiSediOcc(const QString& percorso, const QString& tabella, const QString& fileLog)
{
    Q_UNUSED(fileLog);
    // A missing file is a success, since occasional sites are optional.
    if (!QFileInfo(percorso).isFile())
        return true;
    qint64 contatore = 0;
    const QString titolo = kTitoloAggiornamento + QStringLiteral(" - AggCorsiSediOcc");
    return inAggiornamento(titolo, kCtxSediOcc, [&] {
        // Unlike the installation, which counts the lines while inserting them, the update
        // compares the two files before any write, so an inconsistency is found with the table
        // still untouched.
        const bool sediConRighe = FileConRighe(percorso);
        const bool usiConRighe = fileConRigheUtil(cartella());
        const QString chiusura = QStringLiteral("\n\rImpossibile continuare l'operazione di aggiornamento.");
        // Both files empty means there is nothing to update, which is accepted.
        if (!sediConRighe && !usiConRighe)
            return true;
        if (sediConRighe && !usiConRighe) {
            platform::MsgBox(QStringLiteral("ATTENZIONE: il file con i dati di utilizzo delle sedi occasionali da parte "
                                            "degli operatori è vuoto, mentre non lo è il file con i dati anagrafici delle "
                                            "sedi stesse. Vi è quindi una incongruenza nei dati.")
                                 + chiusura,
                             platform::Msg::OkOnly | platform::Msg::Critical, kTitoloAggiornamento);
            return false;
        }
        // The uses file certainly has lines here, because the case with both files empty has
        // already returned.
        if (!sediConRighe) {
            platform::MsgBox(QStringLiteral("ATTENZIONE: il file con i dati anagrafici delle sedi occasionali è vuoto, "
                                            "mentre non lo è quello con i dati di utilizzo delle sedi stesse. Vi è quindi "
                                            "una incongruenza nei dati.")
                                 + chiusura,
                             platform::Msg::OkOnly | platform::Msg::Critical, kTitoloAggiornamento);
            return false;
        }
        // Three address columns come first and four telephone columns after them; the loops below
        // depend on this order.
        ComandoSql cerca(sql(QStringLiteral(
            "SELECT Indirizzo, CodComune, Cap, Pref, Tel, PrefFax, Fax FROM $T WHERE SedeOcc = ? LIMIT 1"), tabella));
        ComandoSql aggiorna(sql(QStringLiteral(
            "UPDATE $T SET SedeOcc = ?, Denominazione = ?, Indirizzo = ?, CodComune = ?, Cap = ?, Pref = ?, Tel = ?, "
            "PrefFax = ?, Fax = ?, CodBacino = ? WHERE SedeOcc = ?"), tabella));
        ComandoSql inserisci(sql(QStringLiteral(
            "INSERT INTO $T (SedeOcc, Denominazione, Indirizzo, CodComune, Cap, Pref, Tel, PrefFax, Fax, CodBacino, "
            "TipoCompo) VALUES (?,?,?,?,?,?,?,?,?,?,'UO')"), tabella));
        perOgniRiga(percorso, tabella, nullptr, contatore, [&] {
            const QVariant sede = Numero(campoTesto(0));
            const QString den = Taglia(campoTesto(1), 100);
            const QVariantList indirizzo{Taglia(campoTesto(2), 50), Taglia(campoTesto(3), 6), Taglia(campoTesto(4), 5)};
            const QVariantList contatti{Taglia(campoTesto(5), 4), Taglia(campoTesto(6), 10), Taglia(campoTesto(7), 4),
                                        Taglia(campoTesto(8), 10)};
            const QVariant bacino = campoTesto(9).isEmpty() ? QVariant(qint64(0)) : Numero(campoTesto(9));
            platform::Statement& q = cerca.esegui({sede});
            if (q.next()) {
                // The name, like the basin code added at the end, is taken from the file without
                // looking at the stored value.
                QVariantList valori{sede, den};
                // Address, municipality and postcode change only when the file brings one; the
                // telephone columns are filled only where the stored value is blank.
                for (int i = 0; i < indirizzo.size(); ++i)
                    valori << (indirizzo.at(i).toString().isEmpty() ? q.value(i) : indirizzo.at(i));
                // The offset 3 skips the address columns: for i = 1, the telephone number, the
                // stored value is in column 4.
                for (int i = 0; i < contatti.size(); ++i)
                    valori << (NulloOVuoto(q.value(3 + i)) ? contatti.at(i) : q.value(3 + i));
                q.finish();
                aggiorna.esegui(valori + QVariantList{bacino, sede});
            } else {
                q.finish();
                inserisci.esegui(QVariantList{sede, den} + indirizzo + contatti + QVariantList{bacino});
            }
        });
        // No test on the counter is needed, because the file was found to have lines before the
        // pass.
        return true;
    });
}

bool AggCorsiSediOccUtil(const QString& percorso, const QString& tabella, const QString& fileLog)
{
    Q_UNUSED(fileLog);
    if (!QFileInfo(percorso).isFile())
        return true;
    qint64 contatore = 0;
    return inAggiornamento(kTitoloAggiornamento + QStringLiteral(" - AggCorsiSediOccUtil"), kCtxSediUtil, [&] {
        ComandoSql cerca(sql(QStringLiteral(
            "SELECT 1 FROM $T WHERE GrupOpe = ? AND Operatore = ? AND Componente = ? AND SedeOcc = ? LIMIT 1"), tabella));
        ComandoSql aggiorna(sql(QStringLiteral(
            "UPDATE $T SET GrupOpe = ?, Operatore = ?, Componente = ?, SedeOcc = ? "
            "WHERE GrupOpe = ? AND Operatore = ? AND Componente = ? AND SedeOcc = ?"), tabella));
        ComandoSql inserisci(sql(QStringLiteral(
            "INSERT INTO $T (GrupOpe, Operatore, Componente, SedeOcc, Email, Riferimento) VALUES (?,?,?,?,'','')"),
            tabella));
        perOgniRiga(percorso, tabella, nullptr, contatore, [&] {
            // The four values are the whole key of a use. The group is cut to one character here,
            // while the installation binds it as it is in the file.
            const QVariantList chiave{Taglia(campoTesto(0), 1), Numero(campoTesto(1)), Numero(campoTesto(2)), Numero(campoTesto(3))};
            platform::Statement& q = cerca.esegui(chiave);
            const bool esiste = q.next();
            q.finish();
            // The key is bound twice, first as the new values and then as the search, so an
            // existing row keeps the columns that are not part of the key.
            if (esiste)
                aggiorna.esegui(chiave + chiave);
            else
                inserisci.esegui(chiave);
        });
        // An empty uses file is not an error at this point; whether it agrees with the sites is
        // judged in AggCorsiSediOcc.
        return true;
    });
}
