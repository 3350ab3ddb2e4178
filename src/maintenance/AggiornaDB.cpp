#include "maintenance/AggiornaDB.h"

#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/Globali.h"
#include "core/RigheCancelletti.h"
#include "core/SchemaBaseDati.h"
#include "maintenance/AggDomandeOper.h"
#include "maintenance/AggiornaSediInteressate.h"
#include "maintenance/CaricaAnagrafe.h"
#include "maintenance/CaricaTabelle.h"
#include "maintenance/Installazione.h"
#include "platform/DatabaseFile.h"
#include "platform/EndProgram.h"
#include "platform/FilePermissions.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

using platform::MsgBox;
namespace Msg = platform::Msg;
using Verdict = platform::DatabaseFile::Verdict;

QString gFileLogAggiorna;

namespace {

const QString kTitolo = QStringLiteral("Aggiornamento Base Dati");
const QStringList kRegistro{QStringLiteral("oper"), QStringLiteral("compo"), QStringLiteral("sediocc"),
                            QStringLiteral("sediutil")};

QString fileProgramma(const QString& nome)
{
    return platform::ProgramFolder::file(nome);
}

bool presente(const QString& nome)
{
    return QFileInfo(fileProgramma(nome)).isFile();
}

void cancellaSePresente(const QString& percorso)
{
    if (QFileInfo::exists(percorso))
        QFile::remove(percorso);
}

// Every ".tx1" file of the program folder, in any letter case.
void cancellaFileTx1()
{
    QDir cartella(platform::ProgramFolder::path());
    const QStringList nomi = cartella.entryList(QDir::Files);
    for (const QString& nome : nomi) {
        if (nome.endsWith(QStringLiteral(".tx1"), Qt::CaseInsensitive))
            cartella.remove(nome);
    }
}

// The exclusive open failed: its box has told the user that the program will exit. The files of
// this download go (they are downloaded again once the other workstations are closed), and the
// program ends.
[[noreturn]] void esclusivaRifiutata()
{
    cancellaFileTx1();
    platform::endProgram();
}

// The database's update counter: the header's user version, raised by every update that lands, so
// that a start that finds the safety copy of an interrupted update can tell whether it had landed.
qint64 versioneUtente()
{
    return DE().CorsiDB.scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
}

// The same counter as a database file's header holds it (bytes 60 to 63, big-endian), read as any
// user who may read the file reads it. Without a versione, guasto says why: Unreadable (this user
// may not read the file; motivo is the system's reason) or NotADatabase.
struct VersioneFile {
    std::optional<qint64> versione;
    Verdict::Fault guasto = Verdict::Fault::None;
    QString motivo;
};

VersioneFile versioneUtente(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt, Verdict::Fault::Unreadable, platform::fileErrorText(f)};
    const QByteArray intestazione = f.read(100);
    if (intestazione.size() < 100 || !intestazione.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return {std::nullopt, Verdict::Fault::NotADatabase, {}};
    qint64 v = 0;
    for (int i = 60; i < 64; ++i)
        v = (v << 8) | static_cast<quint8>(intestazione.at(i));
    return {static_cast<qint32>(v), Verdict::Fault::None, {}};
}

void archiviaRegistro(bool riuscito)
{
    const QString cartella = riuscito ? QStringLiteral("CAR") : QStringLiteral("BAD");
    for (const QString& nome : kRegistro) {
        if (!presente(nome + QStringLiteral(".tx1")))
            continue;
        SpostaFile(fileProgramma(nome + QStringLiteral(".tx1")),
                   platform::ProgramFolder::path() + QLatin1Char('/') + cartella + QLatin1Char('/') + nome +
                       QStringLiteral(".car"));
    }
}

} // namespace

EsitoAggiornamento AggiornaBaseDati(QWidget* genitore)
{
    if (!presente(QStringLiteral("oper.tx1")) || !presente(QStringLiteral("compo.tx1"))) {
        MsgBox(QStringLiteral("ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari."),
               Msg::Critical, kTitolo);
        return EsitoAggiornamento::NonApplicato;
    }
    if (presente(QStringLiteral("sediocc.tx1")) != presente(QStringLiteral("sediutil.tx1"))) {
        MsgBox(QStringLiteral("ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari."),
               Msg::Critical, QStringLiteral("Installazione Base Dati"));
        return EsitoAggiornamento::NonApplicato;
    }
    if (!Crea_DB_Backup(gDatabase, genitore)) {
        MsgBox(QStringLiteral("Copia di sicurezza della base dati non riuscita. Impossibile continuare l'operazione di "
                              "aggiornamento."),
               Msg::Critical, kTitolo);
        return EsitoAggiornamento::NonIniziato;
    }
    const QString copia = PercorsoDatabase() + QStringLiteral("_BAK");
    // Making the copy reopened the connection in the configured mode: the registry is written
    // while no other workstation may use the database, as at the start of the run.
    if (!ApriDBEsclusivo(true)) {
        cancellaSePresente(copia);
        esclusivaRifiutata();
    }

    // Every step writes inside one transaction: the update lands whole or not at all, also when
    // the program is killed half-way (the engine's journal then rolls it back at the next open).
    // Should anything escape the steps' own traps, the database goes back as it was and the copy,
    // no longer needed, goes too.
    platform::Database& db = DE().CorsiDB;
    struct Annullamento {
        platform::Database& db;
        const QString& copia;
        bool attivo = true;
        ~Annullamento()
        {
            if (!attivo)
                return;
            try {
                db.rollback();
                QFile::remove(copia);
            } catch (const Errore&) {
                // The copy stays for the next start, which deals with it.
            }
        }
    } annullamento{db, copia};
    db.begin();
    const QString oper = fileProgramma(QStringLiteral("oper.tx1"));
    const bool riuscito =
        AggCorsiOper(oper, QStringLiteral("CorsiOper"), gFileLogAggiorna) &&
        AggCorsiCompo(fileProgramma(QStringLiteral("compo.tx1")), QStringLiteral("CorsiCompo"), gFileLogAggiorna) &&
        AggCorsiOperCorrisp(oper, QStringLiteral("CorsiOper"), gFileLogAggiorna) &&
        AggCorsiSediOcc(fileProgramma(QStringLiteral("sediocc.tx1")), QStringLiteral("CorsiSediOcc"), gFileLogAggiorna) &&
        AggCorsiSediOccUtil(fileProgramma(QStringLiteral("sediutil.tx1")), QStringLiteral("CorsiSediOccUtil"),
                            gFileLogAggiorna) &&
        AggDomandeOper(gFileLogAggiorna) &&
        // The sites are refreshed inside the same transaction, so that their failure is undone
        // with the rest.
        AggiornaSediInteressate();

    if (!riuscito) {
        // Rolling back puts the database as it was before the loaders, including what another
        // workstation wrote before the exclusive open; the file copy is the way back only when the
        // engine cannot roll back.
        annullamento.attivo = false;
        bool ripristinata = true;
        try {
            db.rollback();
            QFile::remove(copia);
        } catch (const Errore&) {
            ripristinata = Ripristina_DB_Backup(gDatabase, genitore);
        }
        if (ripristinata)
            MsgBox(QStringLiteral("Ripristino della base dati riuscito"), Msg::Information, kTitolo);
        else
            MsgBox(QStringLiteral("Ripristino della base dati non riuscito."), Msg::Critical, kTitolo);
        cancellaSePresente(gFileLogAggiorna);
        return EsitoAggiornamento::NonApplicato;
    }

    // The counter goes up in the same transaction: the safety copy keeps the old value.
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(versioneUtente() + 1));
    db.commit();
    annullamento.attivo = false;
    cancellaSePresente(copia);
    if (!QFileInfo::exists(gFileLogAggiorna))
        return EsitoAggiornamento::Applicato;
    if (!FileConRighe(gFileLogAggiorna)) {
        QFile::remove(gFileLogAggiorna);
        return EsitoAggiornamento::Applicato;
    }
    if (MsgBox(QStringLiteral("E' stato creato un file di log con nome: ") + gFileLogAggiorna +
                   QStringLiteral(", contenente alcune note all'aggiornamento. Rispondendo Sì il programma lo mostra "
                                  "in una propria finestra.\r\n\r\nVisualizzare subito il file di log?"),
               Msg::YesNo, kTitolo) == Msg::Yes)
        VisLog(gFileLogAggiorna);
    return EsitoAggiornamento::Applicato;
}

bool AggiornaDB(const QString& didascaliaMain, platform::Progress* avanzamento, QWidget* genitore)
{
    if (didascaliaMain.contains(QLatin1String("CLIENT"))) {
        MsgBox(QStringLiteral("La funzione di Aggiornamento Base Dati è disponibile solo dalle installazioni di tipo SERVER."),
               Msg::Critical, QStringLiteral("Funzione non disponibile"));
        return false;
    }
    if (!didascaliaMain.contains(QLatin1String("SERVER"))) {
        MsgBox(QStringLiteral("ATTENZIONE: impossibile rilevare tipo di installazione in uso (SERVER/CLIENT). \r\n\r\n"
                              "Contattare il servizio di assistenza Z.E.T. riportando questo messaggio."),
               Msg::Critical, QStringLiteral("Anomalia"));
        return false;
    }
    if (!ApriDBEsclusivo(true))
        esclusivaRifiutata();
    gFileLogAggiorna = fileProgramma(QStringLiteral("AggiornaDB.LOG"));
    cancellaSePresente(gFileLogAggiorna);

    InstallaAggiornaTabelle(VarianteTabelle::Aggiornamento, avanzamento);

    if (!presente(QStringLiteral("oper.tx1")))
        return false;
    const EsitoAggiornamento esito = AggiornaBaseDati(genitore);
    // An update that did not start leaves the downloaded files where they are, for the next try.
    if (esito != EsitoAggiornamento::NonIniziato)
        archiviaRegistro(esito == EsitoAggiornamento::Applicato);
    return esito == EsitoAggiornamento::Applicato;
}

namespace {

QString copiaPresente(const QString& copia)
{
    return QStringLiteral("È presente la copia di sicurezza ") + copia
        + QStringLiteral(" di un aggiornamento della base dati che non si è concluso. ");
}

// The database beside the copy could not be judged here, or is no database of the program: the
// copy takes no place of it, and the user reads why. The copy stays for a start that can judge it.
void copiaResta(const QString& copia, const QString& base, const Verdict& verdetto)
{
    using Fault = Verdict::Fault;
    QString testo = copiaPresente(copia);
    const QString restano = QStringLiteral(" La base dati e la copia restano come sono: la copia sarà esaminata alla "
                                           "partenza di una postazione che può leggere e scrivere la base dati.");
    switch (verdetto.fault) {
    case Fault::NotWritable:
        testo += QStringLiteral("Questa postazione non può scrivere la base dati: ") + verdetto.detail
            + QLatin1Char('.') + restano;
        break;
    case Fault::Unreadable:
        testo += QStringLiteral("Questa postazione non può leggere la base dati ") + base + QStringLiteral(" (")
            + verdetto.detail + QStringLiteral(").") + restano;
        break;
    case Fault::NotRolledBack:
        testo += MotivoBaseDatiNonValida(verdetto, base) + restano;
        break;
    case Fault::MissingTables:
        testo += MotivoBaseDatiNonValida(verdetto, base)
            + QStringLiteral(" La copia non prende il suo posto: entrambi i file restano dove sono.");
        break;
    default:
        testo += QStringLiteral("Altre postazioni stanno usando la base dati: la copia resta dov'è e sarà esaminata "
                                "alla prossima partenza con le altre postazioni chiuse.");
        break;
    }
    MsgBox(testo, Msg::Exclamation, kTitolo);
}

// Removes the copy that is no longer needed. Empty once it is gone; otherwise what the user reads
// of it: that it stays, why, and who may remove it.
QString eliminaCopia(const QString& copia)
{
    QFile file(copia);
    if (file.remove())
        return {};
    QString testo = QStringLiteral("La copia di sicurezza ") + copia
        + QStringLiteral(" non serve più, ma questa postazione non può eliminarla (") + platform::fileErrorText(file)
        + QStringLiteral("): resta dov'è e sarà segnalata di nuovo a ogni avvio finché non sarà eliminata.");
    // Why not, and who may (platform::removalOf): the folder's writers; in a folder with the sticky
    // bit the copy's owner, the folder's, and the administrator.
    const platform::FileRights rimozione = platform::removalOf(copia);
    if (!rimozione.allowed) {
        QString perche = rimozione.why;
        perche.front() = perche.front().toUpper();
        testo += QLatin1Char(' ') + perche + QStringLiteral("; può eliminarla ") + rimozione.who + QLatin1Char('.');
    }
    return testo;
}

} // namespace

void ControllaAggiornamentoInterrotto()
{
    const QString base = PercorsoDatabase();
    const QString copia = base + QStringLiteral("_BAK");
    if (base.isEmpty() || !QFileInfo(copia).isFile())
        return;

    // Only with the database held alone can a copy be told from one that an update running on
    // another workstation is using right now.
    if (!ApriDBEsclusivo(false)) {
        RiapriDB();
        copiaResta(copia, base, {Verdict::Fault::InUse, {}});
        return;
    }
    // Held alone, the database has had the journal of the interrupted run rolled back already.
    const auto riapri = [] {
        DE().chiudiTutti();
        DE().CorsiDB.close();
        RiapriDB();
    };
    // No window of the program stands yet: a wait for another program that holds the file is told
    // in a window of its own.
    const Verdict verdetto = VerificaBaseDatiInAttesa(nullptr, base);
    if (verdetto.ok()) {
        // The update lands whole or not at all: the database is whole either way, and the copy's
        // counter, below the database's once the update landed, tells which.
        const VersioneFile diCopia = versioneUtente(copia);
        if (!diCopia.versione) {
            riapri();
            MsgBox(copiaPresente(copia) + QStringLiteral("La base dati è integra, ma ")
                       + (diCopia.guasto == Verdict::Fault::Unreadable
                              ? QStringLiteral("questa postazione non può leggere la copia (") + diCopia.motivo
                                    + QStringLiteral("): non si sa se l'aggiornamento sia stato applicato. La copia "
                                                     "resta dov'è e sarà esaminata alla partenza di una postazione "
                                                     "che può leggerla.")
                              : QStringLiteral("la copia non è una base dati: non si sa se l'aggiornamento sia stato "
                                               "applicato. La copia resta dov'è. Contattare l'assistenza tecnica.")),
                   Msg::Exclamation, kTitolo);
            return;
        }
        const bool applicato = versioneUtente() > *diCopia.versione;
        const QString resta = eliminaCopia(copia);
        riapri();
        MsgBox((applicato ? QStringLiteral("L'ultimo aggiornamento della base dati è stato interrotto dopo essere stato "
                                           "applicato per intero: la base dati è aggiornata.")
                          : QStringLiteral("L'ultimo aggiornamento della base dati è stato interrotto e non è stato "
                                           "applicato: la base dati è com'era prima dell'aggiornamento, che si può "
                                           "ripetere."))
                   + QStringLiteral("\r\n\r\n")
                   + (resta.isEmpty() ? QStringLiteral("La copia di sicurezza ") + copia
                                            + QStringLiteral(" non serve più ed è stata eliminata.")
                                      : resta),
               resta.isEmpty() ? Msg::Information : Msg::Exclamation, kTitolo);
        return;
    }
    // Only a damaged database, or a file that is no database at all, is replaced by the copy: one
    // that cannot be read or written here, or is held by another program now, may well be whole,
    // with the update that landed and everything stored since.
    if (verdetto.fault != Verdict::Fault::Damaged && verdetto.fault != Verdict::Fault::NotADatabase) {
        // Told first: another program's write may end while the user reads.
        copiaResta(copia, base, verdetto);
        riapri();
        return;
    }
    const Verdict diCopia = VerificaBaseDatiInAttesa(nullptr, copia);
    if (diCopia.ok()) {
        if (Ripristina_DB_Backup(gDatabase)) {
            MsgBox(QStringLiteral("La base dati risultava danneggiata dopo un aggiornamento interrotto: è stata "
                                  "ripristinata dalla copia di sicurezza, com'era prima dell'aggiornamento."),
                   Msg::Information, kTitolo);
        }
        if (!DE().CorsiDB.isOpen())
            RiapriDB();
        return;
    }
    // A copy that this workstation cannot read or write may be whole: it waits for one that can.
    const bool copiaDaEsaminare = diCopia.unread() || diCopia.fault == Verdict::Fault::NotWritable;
    MsgBox(copiaDaEsaminare
               ? MotivoBaseDatiNonValida(verdetto, base)
                     + QStringLiteral(" Questa postazione non può usare la copia di sicurezza ") + copia
                     + QStringLiteral(" di un aggiornamento interrotto: ") + MotivoBaseDatiNonValida(diCopia, copia)
                     + QStringLiteral(" Entrambi i file restano dove sono: la copia sarà esaminata alla partenza di una "
                                      "postazione che può leggerla e scriverla.\r\n\r\nIl programma verrà terminato.")
               : QStringLiteral("La base dati risulta danneggiata e la copia di sicurezza ") + copia
                     + QStringLiteral(" di un aggiornamento interrotto non è utilizzabile. Entrambi i file restano "
                                      "dove sono. Contattare l'assistenza tecnica.\r\n\r\nIl programma verrà "
                                      "terminato."),
           Msg::Critical, kTitolo);
    DE().CorsiDB.close();
    platform::endProgram();
}
