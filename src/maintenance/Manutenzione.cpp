/*
 * Gathers independent maintenance steps on the program's files and database. Each handles its own
 * errors, so a caller gets no result back. SpostaCorsi, AggSpese and QryCorsiSottoVociSpesa show a
 * failure and let the program go on, whereas CancellaFileInstallazione, RiapriDBEsclusivo and
 * BonificaSottoVociSpesa may end it, because what follows would rest on files or data in the wrong
 * state. The steps that change data commit their transaction as the last action.
 */
#include "maintenance/Manutenzione.h"

#include "core/Connessione.h"
#include "core/Contesto.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace Manutenzione {

namespace {

QString testoErrore(const QString& dove, const Errore& e)
{
    return QStringLiteral("Errore in Avvio.") + dove + QStringLiteral(" - ") + e.numeroTesto() + QStringLiteral(" - ") +
           e.descrizione();
}

// The outcome of the removal is not reported; CancellaFileInstallazione looks at what is still on
// disk instead.
void cancellaSePresente(const QString& nome)
{
    const QString percorso = platform::ProgramFolder::file(nome);
    if (QFileInfo::exists(percorso))
        QFile::remove(percorso);
}

[[noreturn]] void chiudiEFinisci()
{
    DE().chiudiTutti();
    DE().CorsiDB.close();
    platform::endProgram();
}

// The left join keeps a course's row even when its sub-item is not in SottoVociSpesa; Descrizione
// and Delega are then NULL. The cast in the ordering sorts the codes as numbers, so "2" comes
// before "10", which text order would reverse.
const char* const kDefinizioneQry =
    "CREATE VIEW QryCorsiSottoVociSpesa AS "
    "SELECT CorsiSottoVociSpesa.NumDoma AS NumDoma, CorsiSottoVociSpesa.GrupOpe AS GrupOpe, "
    "CorsiSottoVociSpesa.Operatore AS Operatore, CorsiSottoVociSpesa.SedeInteressata AS SedeInteressata, "
    "CorsiSottoVociSpesa.Corso AS Corso, CorsiSottoVociSpesa.VoceSpesa AS VoceSpesa, "
    "CorsiSottoVociSpesa.SottoVoceSpesa AS SottoVoceSpesa, SottoVociSpesa.Descrizione AS Descrizione, "
    "SottoVociSpesa.Delega AS Delega, CorsiSottoVociSpesa.Selezionato AS Selezionato "
    "FROM CorsiSottoVociSpesa LEFT JOIN SottoVociSpesa ON SottoVociSpesa.VoceSpesa = CorsiSottoVociSpesa.VoceSpesa "
    "AND SottoVociSpesa.SottoVoceSpesa = CorsiSottoVociSpesa.SottoVoceSpesa "
    "ORDER BY CorsiSottoVociSpesa.NumDoma, CorsiSottoVociSpesa.GrupOpe, CorsiSottoVociSpesa.Operatore, "
    "CorsiSottoVociSpesa.SedeInteressata, CorsiSottoVociSpesa.Corso, CorsiSottoVociSpesa.VoceSpesa, "
    "CAST(CorsiSottoVociSpesa.SottoVoceSpesa AS INTEGER)";

// Counts the sub-items whose code still starts with a zero, such as "01". Zero rows means there is
// nothing to convert, a test BonificaSottoVociSpesa uses both before its work and after a failure.
qint64 vecchiCodici()
{
    return DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM SottoVociSpesa WHERE SottoVoceSpesa LIKE ?"),
                               {QStringLiteral("0%")})
        .toLongLong();
}

} // namespace

// Deletes the registry and download files, then judges success by which of the four .TX1 files
// still exist. If one is left, the user is told to remove it by hand and the program ends; the two
// .txt files are not part of that check.
void CancellaFileInstallazione()
{
    // Removing a file that does not exist simply returns false in Qt, so no test is needed
    // beforehand.
    QFile::remove(platform::ProgramFolder::file(QStringLiteral("oper.tx1")));
    QFile::remove(platform::ProgramFolder::file(QStringLiteral("compo.tx1")));
    for (const char* nome : {"sediocc.tx1", "sediutil.tx1", "Operatori.txt", "Componenti.txt"})
        cancellaSePresente(QLatin1String(nome));
    QString elenco;
    for (const char* nome : {"OPER.TX1", "COMPO.TX1", "SEDIOCC.TX1", "SEDIUTIL.TX1"}) {
        if (QFileInfo::exists(platform::ProgramFolder::file(QLatin1String(nome))))
            elenco += QLatin1String(nome) + QStringLiteral("\r\n");
    }
    if (elenco.isEmpty())
        return;
    MsgBox(QStringLiteral("ATTENZIONE: non è stato possibile cancellare i seguenti files:\r\n") + elenco +
               QStringLiteral("Il programma ora terminerà. Per completare correttamente l'installazione sarà necessario "
                              "rimuovere manualmente i suddetti files prima di riavviare l'applicativo."),
           Msg::Critical, QStringLiteral("Installazione Base Dati"));
    chiudiEFinisci();
}

void RiapriDBEsclusivo()
{
    try {
        // This program's own connection has to go first, or it would itself stand in the way of
        // exclusive access. On success CorsiDB is left open in exclusive mode.
        DE().chiudiTutti();
        DE().CorsiDB.close();
        ApriConnessione(platform::Database::Mode::Exclusive);
    } catch (const Errore& e) {
        MsgBox(e.testoBox() +
                   QStringLiteral("\r\n\r\nQualche client potrebbe ancora essere connesso alla base dati.\r\nChiudere "
                                  "tutti i client e riavviare per completare l'aggiornamento."),
               Msg::Critical, QStringLiteral("Aggiornamento base dati"));
        // The old connection is already closed at this point, so there is no database left to
        // carry on with.
        chiudiEFinisci();
    }
}

// Changes no data: it only lists the applications not yet printed that have courses assigned to an
// operator's office in another province.
void SpostaCorsi()
{
    try {
        // DISTINCT gives one line per application however many courses match. Where the
        // municipality is not found, Comuni.PROV is NULL, the comparison is not true and the row
        // drops out, despite the left join.
        QSqlQuery q = DE().CorsiDB.exec(QStringLiteral(
            "SELECT DISTINCT CorsiProp.NumDoma, Domande.GrupOpe, Domande.Operatore, Domande.PROV "
            "FROM Domande INNER JOIN CorsiProp ON Domande.NumDoma = CorsiProp.NumDoma "
            "INNER JOIN CorsiCompo ON CorsiCompo.GrupOpe = CorsiProp.GrupOpe AND CorsiCompo.Operatore = CorsiProp.Operatore "
            "LEFT JOIN Comuni ON Comuni.CodComune = CorsiCompo.CodComune "
            "WHERE Comuni.PROV <> Domande.PROV AND Domande.DomandaStampata = 0"));
        QString righe;
        while (q.next())
            righe += QStringLiteral("- domanda n. ") + q.value(0).toString() + QStringLiteral(", Op. ") + q.value(1).toString() +
                     QStringLiteral(" - ") + q.value(2).toString() + QStringLiteral(", Prov. ") +
                     LeggiSigProv(q.value(3).toString()) + QStringLiteral("\r\n");
        if (righe.isEmpty())
            return;
        MsgBox(QStringLiteral("ATTENZIONE: per le seguenti domande, ancora in fase di compilazione, i corsi inseriti "
                              "risultano assegnati alla sede legale dell'operatore presentatore, che non è ubicata nella "
                              "provincia di presentazione. Nel caso in cui non si reputi corretta questa situazione sarà "
                              "possibile spostare i corsi su sedi interne alla provincia di ogni domanda tramite la "
                              "funzionalità 'Riassegnazione Corsi' disponibile in questa versione dell'applicativo.\r\n"
                              "Segue l'elenco delle domande in questo formato: \r\n\r\n") +
                   righe,
               Msg::Exclamation);
    } catch (const Errore& e) {
        MsgBox(testoErrore(QStringLiteral("SpostaCorsi"), e), Msg::Critical);
    }
}

// Deletes the expense rows for years beyond a course's duration: with DurataTotIter 2, the rows
// with ProgrAnno 3 and above go and those of years 1 and 2 stay. Courses of the two listed actions
// are left alone.
void AggSpese()
{
    try {
        platform::Database::Transaction tx(DE().CorsiDB);
        // Without COALESCE a single NULL part would make the whole joined code NULL, and NOT IN
        // would then silently skip that course.
        QSqlQuery corsi = DE().CorsiDB.exec(QStringLiteral(
            "SELECT NumDoma, SedeInteressata, Corso, DurataTotIter FROM CorsiProp "
            "WHERE COALESCE(CodAsse, '') || '.' || COALESCE(CodMisura, '') || '.' || COALESCE(CodAzione, '') NOT IN (?, ?)"),
            {QStringLiteral("IV.H.11.97"), QStringLiteral("IV.H.11.98")});
        // The loop reads CorsiProp and deletes from CorsiPropSpese, so the deletions do not alter
        // the rows being walked.
        while (corsi.next())
            DE().CorsiDB.exec(QStringLiteral("DELETE FROM CorsiPropSpese WHERE NumDoma = ? AND SedeInteressata = ? "
                                             "AND Corso = ? AND ProgrAnno > ?"),
                              {corsi.value(0), corsi.value(1), corsi.value(2), corsi.value(3)});
        tx.commit();
    } catch (const Errore& e) {
        MsgBox(testoErrore(QStringLiteral("AggSpese"), e), Msg::Critical);
    }
}

// Brings sub-item codes from the form with leading zeros to the plain one. It can run at every
// start, because it returns at once when no old code is left.
void BonificaSottoVociSpesa()
{
    try {
        if (vecchiCodici() == 0)
            return;
        platform::Database::Transaction tx(DE().CorsiDB);
        const qint64 nuovi = DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM SottoVociSpesa WHERE SottoVoceSpesa = ?"),
                                                 {QStringLiteral("1")})
                                 .toLongLong();
        // A code "1" shows that the new entries are already there, so the old ones are surplus and
        // are deleted. Otherwise the existing rows are converted.
        if (nuovi > 0) {
            DE().CorsiDB.exec(QStringLiteral("DELETE FROM SottoVociSpesa WHERE SottoVoceSpesa LIKE ?"), {QStringLiteral("0%")});
        } else {
            // Going through an integer strips the zeros: "01" becomes "1" and "010" becomes "10".
            // Both tables must change together, since QryCorsiSottoVociSpesa joins them on
            // VoceSpesa and SottoVoceSpesa and would lose its matches.
            for (const char* tabella : {"SottoVociSpesa", "CorsiSottoVociSpesa"})
                DE().CorsiDB.exec(QStringLiteral("UPDATE ") + QLatin1String(tabella) +
                                  QStringLiteral(" SET SottoVoceSpesa = CAST(CAST(SottoVoceSpesa AS INTEGER) AS TEXT), "
                                                 "VoceSpesa = lower(VoceSpesa)"));
        }
        tx.commit();
    } catch (const Errore&) {
        // The failure matters only if old codes remain: when none is left the error is passed
        // over. If this second query fails too, its error is swallowed so that the message below
        // still appears.
        try {
            if (vecchiCodici() == 0)
                return;
        } catch (const Errore&) {
        }
        MsgBox(QStringLiteral("L'aggiornamento della tabella delle SottoVoci di Spesa non è andato a buon fine.\r\n"
                              "E' possibile provare ad aggiornare la base dati aggiornado  i dati dell'operatore.\r\n"
                              "Se il problema persiste contattare l'assisitenza tecnica riportando questo messaggio.\r\n"
                              "Si rende necessario riavviare l'applicativo."),
               Msg::Information, QStringLiteral("Anomalia nella Tabella SottoVociSpesa."));
        platform::endProgram();
    }
}

// Drops the view and creates it again from kDefinizioneQry, so a database with an older definition
// gets the current one. A change to that text therefore reaches existing databases through this
// step.
void QryCorsiSottoVociSpesa()
{
    try {
        // A missing view is treated as an error and not created here; the exception goes to the
        // handler below, which shows it in the usual box.
        if (!DE().CorsiDB.isView(QStringLiteral("QryCorsiSottoVociSpesa")))
            throw Errore(3265, QStringLiteral("Elemento non trovato nell'insieme corrispondente al nome o al numero richiesto."));
        platform::Database::Transaction tx(DE().CorsiDB);
        DE().CorsiDB.exec(QStringLiteral("DROP VIEW QryCorsiSottoVociSpesa"));
        DE().CorsiDB.exec(QString::fromLatin1(kDefinizioneQry));
        tx.commit();
    } catch (const Errore& e) {
        MsgBox(testoErrore(QStringLiteral("QryCorsiSottoVociSpesa"), e), Msg::Critical);
    }
}

void Z_Dubbi_per_Dominio() {}
void Z_AvanzamentoLavori() {}

} // namespace Manutenzione
