#include "maintenance/AggiornaDB.h"

#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/CopieBaseDati.h"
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
#include "platform/DatabaseError.h"
#include "platform/DatabaseLock.h"
#include "platform/EndProgram.h"
#include "platform/FilePermissions.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacementFile.h"
#include "platform/SystemError.h"

#include <QDateTime>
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

// The registry files of the program folder go to CAR after an update that was applied, to BAD
// otherwise, where nothing applies them. Those in tranne stay. The names of those moved, as the
// program folder spells them.
QStringList archiviaRegistro(bool riuscito, const QStringList& tranne = {})
{
    const QString cartella = riuscito ? QStringLiteral("CAR") : QStringLiteral("BAD");
    QStringList spostati;
    for (const QString& nome : kRegistro) {
        const QString file = nome + QStringLiteral(".tx1");
        if (!presente(file) || tranne.contains(file, Qt::CaseInsensitive))
            continue;
        const QString percorso = fileProgramma(file);
        SpostaFile(percorso,
                   platform::ProgramFolder::path() + QLatin1Char('/') + cartella + QLatin1Char('/') + nome +
                       QStringLiteral(".car"));
        spostati << QFileInfo(percorso).fileName();
    }
    return spostati;
}

// The reference files that a companies download brings for the reference-table job to load, and
// the one line of the flag file that asks that job for their load: a flag of that content that
// still stands once the download's update is over was never read by a load.
const QStringList kTabelleAziende{QStringLiteral("Operatori.txt"), QStringLiteral("Componenti.txt")};
const QByteArray kFlagAziende = "Aggiornamento Aziende\r\n";

QString flagAggiorna()
{
    return fileProgramma(QStringLiteral("aggiorna.tab"));
}

// The companies files of the program folder, but for those in tranne, go to BAD, where no load
// takes them. The names of those moved.
QStringList accantonaTabelleAziende(const QStringList& tranne = {})
{
    QStringList spostati;
    for (const QString& nome : kTabelleAziende) {
        const QString percorso = fileProgramma(nome);
        if (!QFileInfo(percorso).isFile() || tranne.contains(nome, Qt::CaseInsensitive))
            continue;
        const QString comeSiChiama = QFileInfo(percorso).fileName();
        SpostaFile(percorso, platform::ProgramFolder::path() + QStringLiteral("/BAD/") + comeSiChiama);
        spostati << comeSiChiama;
    }
    return spostati;
}

// Takes the database alone for the update, as uso needs it (ApriDBEsclusivoInAttesa). Where it is
// not taken the update does not start: its safety copy, when made, goes; a refusal (another
// workstation connected) ends the program, as its box says; a held file or an Annulla is told, the
// downloads set aside.
bool presaDaSola(QWidget* genitore, UsoEsclusivo uso, const QString& copia = {})
{
    QString motivo;
    const EsitoEsclusivo esito = ApriDBEsclusivoInAttesa(genitore, &motivo, uso);
    if (esito == EsitoEsclusivo::Aperta)
        return true;
    if (!copia.isEmpty())
        cancellaSePresente(copia);
    if (esito == EsitoEsclusivo::Rifiutata)
        esclusivaRifiutata();
    AvvisaAggiornamentoNonEseguito(motivo, !archiviaRegistro(false).isEmpty());
    return false;
}

} // namespace

void ScriviFlagScaricoAziende()
{
    if (const platform::WriteResult scritto =
            platform::writeFileWhole(platform::ProgramFolder::path() + QStringLiteral("/Aggiorna.tab"), kFlagAziende);
        !scritto)
        throw Errore(Errore::AccessoPercorso, scritto.error);
}

QStringList AccantonaScaricoAziendeNonCaricato()
{
    QFile flag(flagAggiorna());
    if (!flag.open(QIODevice::ReadOnly) || flag.readAll() != kFlagAziende)
        return {};
    flag.close();
    if (!flag.remove())
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile eliminare ") + flag.fileName() + QStringLiteral(": ")
                                                 + platform::fileErrorText(flag));
    return accantonaTabelleAziende() + archiviaRegistro(false);
}

void AccantonaScarichiInterrotti()
{
    QStringList spostati;
    try {
        // Once the start has installed the registry (now or before), no registry file in the
        // program folder is one to install: a download whose update did not end left it.
        spostati = AccantonaScaricoAziendeNonCaricato() + archiviaRegistro(false);
    } catch (const Errore& e) {
        MsgBox(QStringLiteral("I file scaricati da un aggiornamento della base dati che non si è concluso sono rimasti "
                              "nella cartella del programma e non si possono spostare nella cartella BAD: ")
                   + e.descrizione()
                   + QStringLiteral("\r\n\r\nNon sono stati applicati alla base dati. Per non applicarli, eliminarli "
                                    "dalla cartella del programma."),
               Msg::Exclamation, kTitolo);
        return;
    }
    if (spostati.isEmpty())
        return;
    MsgBox(QStringLiteral("Uno scarico da Internet il cui aggiornamento della base dati non si è concluso (il programma è "
                          "stato interrotto, o l'aggiornamento non è stato eseguito) ha lasciato nella cartella del "
                          "programma i file scaricati %1.\r\n\r\nSono stati spostati nella cartella BAD del programma, "
                          "dove nulla li applica: per aggiornare la base dati con quei dati occorre scaricarli di "
                          "nuovo.")
               .arg(spostati.join(QStringLiteral(", "))),
           Msg::Exclamation, kTitolo);
}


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
    // The database is held alone from before the safety copy to the update's end: a colleague who
    // connected between the copy and the writes would keep them out, and the update could only end
    // the program. AggiornaDB holds it already; a run on its own takes it here, as AggiornaDB does.
    if ((!DE().CorsiDB.isOpen() || DE().CorsiDB.mode() != platform::Database::Mode::Exclusive)
        && !presaDaSola(genitore, UsoEsclusivo::Lettura))
        return EsitoAggiornamento::NonIniziato;
    QString copia;
    if (!Crea_DB_Backup(gDatabase, genitore, &copia)) {
        MsgBox(QStringLiteral("Copia di sicurezza della base dati non riuscita. Impossibile continuare l'operazione di "
                              "aggiornamento."),
               Msg::Critical, kTitolo);
        return EsitoAggiornamento::NonIniziato;
    }
    // The copy left the database held alone; the registry is written in one write transaction that
    // no other program's write may come into, begun inside a wait in words whose Annulla (or whose
    // end) stops the update before it starts.
    if (!presaDaSola(genitore, UsoEsclusivo::Scrittura, copia))
        return EsitoAggiornamento::NonIniziato;

    // Every step writes inside that transaction: the update lands whole or not at all, also when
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
        QString conservata;
        try {
            db.rollback();
            QFile::remove(copia);
        } catch (const Errore&) {
            ripristinata = Ripristina_DB_Backup(gDatabase, genitore, &conservata);
        }
        if (ripristinata)
            MsgBox(QStringLiteral("Ripristino della base dati riuscito")
                       + (conservata.isEmpty() ? QString()
                                               : QStringLiteral("\r\n\r\nLa base dati sostituita è stata conservata nel "
                                                                "file:\r\n")
                                                     + conservata),
                   Msg::Information, kTitolo);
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
    // The reference tables' job writes first: the database is taken alone with its write lock in
    // one wait in words, so that another program's write transaction is waited for there (and its
    // Annulla is an update that did not start), not met by the job's first table after the
    // connection's few seconds.
    if (!presaDaSola(genitore, UsoEsclusivo::Scrittura))
        return false;
    gFileLogAggiorna = fileProgramma(QStringLiteral("AggiornaDB.LOG"));
    cancellaSePresente(gFileLogAggiorna);

    {
        // Each table is a step of its own inside the write transaction taken above: one that fails
        // is rolled back alone, and the job's end commits the others.
        platform::Database& db = DE().CorsiDB;
        struct Scrittura {
            platform::Database& db;
            bool conclusa = false;
            ~Scrittura()
            {
                if (conclusa || !db.inTransaction())
                    return;
                try {
                    db.rollback();
                } catch (const Errore&) {
                    // The connection's end rolls it back.
                }
            }
        } scrittura{db};
        InstallaAggiornaTabelle(VarianteTabelle::Aggiornamento, avanzamento);
        db.commit();
        scrittura.conclusa = true;
    }

    if (!presente(QStringLiteral("oper.tx1")))
        return false;
    const EsitoAggiornamento esito = AggiornaBaseDati(genitore);
    // An update that did not start sets its files aside as one that failed: left in the program
    // folder, a later download (the companies' one) would apply them unasked.
    archiviaRegistro(esito == EsitoAggiornamento::Applicato);
    return esito == EsitoAggiornamento::Applicato;
}

void AccantonaRegistroNonScaricato(const QStringList& scaricati)
{
    archiviaRegistro(false, scaricati);
    accantonaTabelleAziende(scaricati);
}

void AvvisaAggiornamentoNonEseguito(const QString& motivo, bool scaricati)
{
    MsgBox(motivo + QStringLiteral("\r\n\r\nL'aggiornamento della base dati non è stato eseguito: la base dati non è "
                                   "stata modificata.")
               + (scaricati ? QStringLiteral(" I file scaricati sono stati spostati nella cartella BAD del programma: per "
                                             "aggiornare la base dati occorre scaricarli di nuovo.")
                            : QString()),
           Msg::Critical, kTitolo);
}
