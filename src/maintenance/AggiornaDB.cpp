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
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::MsgBox;
namespace Msg = platform::Msg;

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

// The same counter read from a database file's header (bytes 60 to 63, big-endian); -1 when the
// file is no database.
qint64 versioneUtente(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray intestazione = f.read(100);
    if (intestazione.size() < 100 || !intestazione.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return -1;
    qint64 v = 0;
    for (int i = 60; i < 64; ++i)
        v = (v << 8) | static_cast<quint8>(intestazione.at(i));
    return static_cast<qint32>(v);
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

bool AggiornaBaseDati(QWidget* genitore)
{
    if (!presente(QStringLiteral("oper.tx1")) || !presente(QStringLiteral("compo.tx1"))) {
        MsgBox(QStringLiteral("ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari."),
               Msg::Critical, kTitolo);
        return false;
    }
    if (presente(QStringLiteral("sediocc.tx1")) != presente(QStringLiteral("sediutil.tx1"))) {
        MsgBox(QStringLiteral("ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari."),
               Msg::Critical, QStringLiteral("Installazione Base Dati"));
        return false;
    }
    if (!Crea_DB_Backup(gDatabase, genitore)) {
        MsgBox(QStringLiteral("Copia di sicurezza della base dati non riuscita. Impossibile continuare l'operazione di "
                              "aggiornamento."),
               Msg::Critical, kTitolo);
        return false;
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
        return false;
    }

    // The counter goes up in the same transaction: the safety copy keeps the old value.
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(versioneUtente() + 1));
    db.commit();
    annullamento.attivo = false;
    cancellaSePresente(copia);
    if (!QFileInfo::exists(gFileLogAggiorna))
        return true;
    if (!FileConRighe(gFileLogAggiorna)) {
        QFile::remove(gFileLogAggiorna);
        return true;
    }
    if (MsgBox(QStringLiteral("E' stato creato un file di log con nome: ") + gFileLogAggiorna +
                   QStringLiteral(", contenente alcune note all'aggiornamento. Rispondendo Sì il programma lo mostra "
                                  "in una propria finestra.\r\n\r\nVisualizzare subito il file di log?"),
               Msg::YesNo, kTitolo) == Msg::Yes)
        VisLog(gFileLogAggiorna);
    return true;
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
    const bool riuscito = AggiornaBaseDati(genitore);
    archiviaRegistro(riuscito);
    return riuscito;
}

void ControllaAggiornamentoInterrotto()
{
    const QString base = PercorsoDatabase();
    const QString copia = base + QStringLiteral("_BAK");
    if (base.isEmpty() || !QFileInfo(copia).isFile())
        return;

    // Until the database can be judged, the copy stays where it is for the next start.
    const auto copiaResta = [&copia] {
        MsgBox(QStringLiteral("È presente la copia di sicurezza ") + copia
                   + QStringLiteral(" di un aggiornamento della base dati che non si è concluso. Altre postazioni stanno "
                                    "usando la base dati: la copia resta dov'è e sarà esaminata alla prossima partenza "
                                    "con le altre postazioni chiuse."),
               Msg::Exclamation, kTitolo);
    };
    // Only with the database held alone can a copy be told from one that an update running on
    // another workstation is using right now.
    if (!ApriDBEsclusivo(false)) {
        RiapriDB();
        copiaResta();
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
    const platform::DatabaseFile::Verdict verdetto = VerificaBaseDatiInAttesa(nullptr, base);
    if (verdetto.ok()) {
        const bool applicato = versioneUtente() > versioneUtente(copia);
        QFile::remove(copia);
        riapri();
        MsgBox((applicato ? QStringLiteral("L'ultimo aggiornamento della base dati è stato interrotto dopo essere stato "
                                           "applicato per intero: la base dati è aggiornata.")
                          : QStringLiteral("L'ultimo aggiornamento della base dati è stato interrotto e non è stato "
                                           "applicato: la base dati è com'era prima dell'aggiornamento, che si può "
                                           "ripetere."))
                   + QStringLiteral("\r\n\r\nLa copia di sicurezza ") + copia
                   + QStringLiteral(" non serve più ed è stata eliminata."),
               Msg::Information, kTitolo);
        return;
    }
    // A database that cannot be read now (another program writing it, past the wait or its
    // Annulla) is no damaged one: putting the copy in its place would lose what it holds.
    if (verdetto.unread()) {
        copiaResta();
        riapri();
        return;
    }
    if (VerificaBaseDatiInAttesa(nullptr, copia).ok()) {
        if (Ripristina_DB_Backup(gDatabase)) {
            MsgBox(QStringLiteral("La base dati risultava danneggiata dopo un aggiornamento interrotto: è stata "
                                  "ripristinata dalla copia di sicurezza, com'era prima dell'aggiornamento."),
                   Msg::Information, kTitolo);
        }
        if (!DE().CorsiDB.isOpen())
            RiapriDB();
        return;
    }
    MsgBox(QStringLiteral("La base dati risulta danneggiata e la copia di sicurezza ") + copia
               + QStringLiteral(" di un aggiornamento interrotto non è utilizzabile. Entrambi i file restano dove sono. "
                                "Contattare l'assistenza tecnica."),
           Msg::Critical, kTitolo);
    DE().CorsiDB.close();
    platform::endProgram();
}
