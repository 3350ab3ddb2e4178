#include "maintenance/AggiornaDB.h"

#include "core/Connessione.h"
#include "core/FileTesto.h"
#include "core/Globali.h"
#include "core/RigheCancelletti.h"
#include "maintenance/AggDomandeOper.h"
#include "maintenance/AggiornaSediInteressate.h"
#include "maintenance/CaricaAnagrafe.h"
#include "maintenance/CaricaTabelle.h"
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

bool AggiornaBaseDati()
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
    if (!Crea_DB_Backup(gDatabase)) {
        MsgBox(QStringLiteral("Copia di sicurezza della base dati non riuscita. Impossibile continuare l'operazione di "
                              "aggiornamento."),
               Msg::Critical, kTitolo);
        return false;
    }
    const QString copia = PercorsoDatabase() + QStringLiteral("_BAK");
    // Making the copy reopened the connection in the configured mode: the registry is written
    // while no other workstation may use the database, as at the start of the run.
    bool riuscito = ApriDBEsclusivo(true);
    if (!riuscito) {
        cancellaSePresente(copia);
        return false;
    }
    const QString oper = fileProgramma(QStringLiteral("oper.tx1"));
    riuscito = AggCorsiOper(oper, QStringLiteral("CorsiOper"), gFileLogAggiorna) &&
               AggCorsiCompo(fileProgramma(QStringLiteral("compo.tx1")), QStringLiteral("CorsiCompo"), gFileLogAggiorna) &&
               AggCorsiOperCorrisp(oper, QStringLiteral("CorsiOper"), gFileLogAggiorna) &&
               AggCorsiSediOcc(fileProgramma(QStringLiteral("sediocc.tx1")), QStringLiteral("CorsiSediOcc"),
                               gFileLogAggiorna) &&
               AggCorsiSediOccUtil(fileProgramma(QStringLiteral("sediutil.tx1")), QStringLiteral("CorsiSediOccUtil"),
                                   gFileLogAggiorna) &&
               AggDomandeOper(gFileLogAggiorna) &&
               // The sites are refreshed while the copy still stands, so that their failure is
               // undone with the rest.
               AggiornaSediInteressate();

    if (!riuscito) {
        if (Ripristina_DB_Backup(gDatabase))
            MsgBox(QStringLiteral("Ripristino della base dati riuscito"), Msg::Information, kTitolo);
        else
            MsgBox(QStringLiteral("Ripristino della base dati non riuscito."), Msg::Critical, kTitolo);
        cancellaSePresente(gFileLogAggiorna);
        return false;
    }

    cancellaSePresente(copia);
    if (!QFileInfo::exists(gFileLogAggiorna))
        return true;
    if (!FileConRighe(gFileLogAggiorna)) {
        QFile::remove(gFileLogAggiorna);
        return true;
    }
    if (MsgBox(QStringLiteral("E' stato creato un file di log con nome: ") + gFileLogAggiorna +
                   QStringLiteral(", contenente alcune note all'aggiornamento. E' possibile leggerlo usando il Blocco "
                                  "Note di Windows.\r\n\r\nVisualizzare subito il file di log?"),
               Msg::YesNo, kTitolo) == Msg::Yes)
        VisLog(gFileLogAggiorna);
    return true;
}

bool AggiornaDB(const QString& didascaliaMain, platform::Progress* avanzamento)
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
    if (!ApriDBEsclusivo(true)) {
        cancellaFileTx1();
        platform::endProgram();
    }
    gFileLogAggiorna = fileProgramma(QStringLiteral("AggiornaDB.LOG"));
    cancellaSePresente(gFileLogAggiorna);

    InstallaAggiornaTabelle(VarianteTabelle::Aggiornamento, avanzamento);

    if (!presente(QStringLiteral("oper.tx1")))
        return false;
    const bool riuscito = AggiornaBaseDati();
    archiviaRegistro(riuscito);
    return riuscito;
}
