/*
 * Fills database tables from text files found in the program folder, either emptying each table
 * first or merging line by line. The job reads a flag file to choose the mode, walks the catalog,
 * turns each primary key into prefix strings and hands every file it finds to the single-file
 * load, which runs in its own transaction. Errors inside a file travel up with their line number,
 * become one message box and a false result, and that stops the job. The mode lives in a global
 * that a file's first line may switch, so the order in which files are visited matters.
 */
#include "maintenance/CaricaTabelle.h"

#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/Globali.h"
#include "core/RigheCancelletti.h"
#include "maintenance/CaricamentoComune.h"
#include "maintenance/Installazione.h"
#include "platform/Busy.h"
#include "platform/DatabaseError.h"
#include "platform/EndProgram.h"
#include "platform/LineReader.h"
#include "platform/MessageBox.h"
#include "platform/OutsideText.h"
#include "platform/ProgramFolder.h"
#include "platform/Progress.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <vector>

bool gModoInstallaTabelle = true;

namespace {

const QString kTitoloCaricamento = QStringLiteral("Installazione/Aggiornamento tabelle di decodifica");

// Decides how valoreColonna converts a value: Intero and Reale both go through NumeroSql, while
// Testo and Altro are bound as text.
enum class Genere { Testo, Intero, Reale, Altro };

struct Colonna {
    QString nome;
    Genere genere = Genere::Altro;
};

// Searches the declared type for known words in the order of SQLite's affinity rules, integer
// before text before the other numeric words, so the first match wins. "VARCHAR(10)" gives Testo,
// "DECIMAL(10,2)" gives Reale, and a type with none of the words, such as "DATE", gives Altro.
Genere genereDaTipo(const QString& dichiarato)
{
    const QString t = dichiarato.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Genere::Intero;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB"))
        || t.contains(QLatin1String("MEMO")))
        return Genere::Testo;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))
        || t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("DEC")) || t.contains(QLatin1String("CURR"))
        || t.contains(QLatin1String("MONEY")))
        return Genere::Reale;
    return Genere::Altro;
}

// The table's columns in their order, with the kind of value each takes, from the catalog.
QList<Colonna> colonneDi(const QString& tabella)
{
    // The order by cid is essential: position i in this list is matched with value i of each line.
    QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"),
                                    {tabella});
    QList<Colonna> out;
    while (q.next())
        out.append({q.value(0).toString(), genereDaTipo(q.value(1).toString())});
    return out;
}

bool eNull(QStringView v)
{
    // The length is compared first, so longer texts that merely begin with the word are ordinary
    // values.
    return v.size() == 4 && v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

// A line's value as the column takes it: the text for a text column, a number for a numeric one
// (a value that is not a number is refused, as the database would), Null for NULL.
platform::SqlValue valoreColonna(QStringView grezzo, const Colonna& c)
{
    if (eNull(grezzo))
        return {};
    // The cut to 500 characters comes before the trim, so leading blanks count towards the 500.
    // The result is still a view into the line, which must stay unchanged until the statement has
    // run.
    const QStringView v = TogliSpazi(grezzo.left(500));
    switch (c.genere) {
    case Genere::Intero:
    case Genere::Reale:
        // An empty value is refused here as well: a numeric column without a value needs NULL in
        // the file. NumeroSql knows only the value, so the column's name is put in front of its
        // text and the error number is kept.
        try {
            return NumeroSql(v);
        } catch (const Errore& e) {
            throw Errore(e.numero(), QStringLiteral("colonna %1: %2").arg(c.nome, e.descrizione()));
        }
    case Genere::Testo:
    case Genere::Altro:
        break;
    }
    return v;
}

struct Chiave {
    QString colonna;
    bool testo = false;
};

// Undoes the prefix form built by InstallaAggiornaTabelle: "COD='" becomes column COD compared as
// text, "ANNO=" becomes column ANNO compared as a number. At most 50 entries are read, and the
// first empty one ends the list.
QList<Chiave> chiaviDa(const ChiaviTabella& chiavi)
{
    QList<Chiave> out;
    for (int i = 0; i < 50 && !chiavi[i].isEmpty(); ++i) {
        QString p = chiavi[i];
        Chiave k;
        if (p.endsWith(QLatin1String("='"))) {
            k.testo = true;
            p.chop(2);
        } else if (p.endsWith(QLatin1Char('='))) {
            p.chop(1);
        }
        k.colonna = p;
        out.append(k);
    }
    return out;
}

// What the engine's refusal means for the person who has to mend the file.
QString cosaNonVa(const Errore& e)
{
    const QString nomi = platform::engineErrorNames(e);
    const auto conNomi = [&nomi](const QString& testo) {
        return nomi.isEmpty() ? testo : testo + QStringLiteral(" (") + nomi + QLatin1Char(')');
    };
    switch (platform::rowRefusal(e)) {
    case platform::RowRefusal::DuplicateKey:
        return conNomi(QStringLiteral("la chiave è già presente in un'altra riga"));
    case platform::RowRefusal::MissingValue:
        return conNomi(QStringLiteral("manca un valore obbligatorio"));
    case platform::RowRefusal::WrongValue:
        return conNomi(QStringLiteral("un valore non è del tipo che la colonna accetta"));
    case platform::RowRefusal::None:
        break;
    }
    // Reached only when the engine's refusal fits none of the cases above; whatever is not error 9
    // keeps its own description.
    if (e.numero() == 9)
        return QStringLiteral("la riga ha più di 51 valori");
    return e.descrizione();
}

// A failure of one line of the file, with where it happened.
struct ErroreRiga {
    Errore errore;
    qint64 riga;
};

// The load itself; every failure is thrown as ErroreRiga. contatore is the number of records stored.
void caricaFile(const QString& percorso, const QString& tabella, qint16 numCampi, const ChiaviTabella& chiavi,
                VarianteTabelle variante, platform::Progress* avanzamento, qint64& contatore)
{
    qint64 numeroRiga = 0;
    try {
        // Every table of the schema has its command; a name that is none fails here as it always did.
        DE().rs(tabella);
        platform::Database& db = DE().CorsiDB;

        platform::LineReader lettore(percorso);
        QString prima;
        numeroRiga = 1;
        const bool haPrima = lettore.next(prima);
        // Only a first line that is exactly one of these words switches the mode. It must be read
        // before the transaction begins, because the mode decides whether the table is emptied.
        // The wider test further down only decides whether the line is skipped as a header.
        if (prima == QLatin1String("AGGIORNAMENTO"))
            gModoInstallaTabelle = false;
        else if (prima == QLatin1String("INSTALLAZIONE"))
            gModoInstallaTabelle = true;

        // Refused before the DELETE, so the table has not been touched yet.
        if (numCampi > 51)
            throw Errore(9, QStringLiteral("la tabella ha più di 51 colonne"));
        QList<Colonna> colonne = colonneDi(tabella);
        // Columns beyond numCampi are left out of the statements: a new row gets their default and
        // an updated row keeps what it has.
        if (colonne.size() > numCampi)
            colonne = colonne.mid(0, numCampi);

        // The DELETE and all the rows share this transaction. If any line fails, tx goes out of
        // scope without a commit and the emptied table gets its old rows back.
        platform::Database::Transaction tx(db);
        const QString t = Identificatore(tabella);
        if (gModoInstallaTabelle)
            db.exec(QStringLiteral("DELETE FROM ") + t);

        bool intestazione = prima.contains(QLatin1String("INSTALLAZIONE"));
        if (variante == VarianteTabelle::Avvio)
            intestazione = intestazione || prima.contains(QLatin1String("AGGIORNAMENTO"));
        else
            intestazione = intestazione || prima.toUpper().contains(QLatin1String("AGGIORNAMENTO"));

        // The picture column LOGO is never written: a new row keeps the default, an updated one its value.
        QList<int> scritte;
        QStringList nomi;
        // scritte keeps positions in the line, not a running count. With four columns and LOGO
        // third it holds 0, 1, 3: the file still has a place for LOGO, whose value is passed over,
        // and the fourth value still reaches the fourth column.
        for (int c = 0; c < colonne.size(); ++c) {
            if (colonne[c].nome != QLatin1String("LOGO")) {
                scritte << c;
                nomi << Identificatore(colonne[c].nome);
            }
        }
        // Both lists follow the order of nomi, so the same valori serve the INSERT and the SET
        // part of the UPDATE.
        QStringList segnaposto;
        QStringList assegnazioni;
        for (const QString& n : nomi) {
            segnaposto << QStringLiteral("?");
            assegnazioni << n + QStringLiteral(" = ?");
        }
        ComandoSql inserisci(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(t, nomi.join(QLatin1Char(',')), segnaposto.join(QLatin1Char(','))));

        const QList<Chiave> chiave = chiaviDa(chiavi);
        QStringList condizioni;
        QStringList colonneChiave;
        for (const Chiave& k : chiave) {
            condizioni << Identificatore(k.colonna) + QStringLiteral(" = ?");
            colonneChiave << Identificatore(k.colonna);
        }
        // With a key, the stored key values address the row; without one every row passes the empty
        // filter and the first row is the one overwritten.
        std::optional<ComandoSql> cerca;
        std::optional<ComandoSql> aggiorna;
        if (!chiave.isEmpty()) {
            // For a key of COD and ANNO this reads the stored "COD","ANNO" of the matching row,
            // and the UPDATE then binds those stored values in its WHERE, in the same order.
            cerca.emplace(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                              .arg(colonneChiave.join(QLatin1Char(',')), t, condizioni.join(QStringLiteral(" AND "))));
            aggiorna.emplace(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                 .arg(t, assegnazioni.join(QLatin1Char(',')), condizioni.join(QStringLiteral(" AND "))));
        } else {
            cerca.emplace(QStringLiteral("SELECT rowid FROM %1 LIMIT 1").arg(t));
            aggiorna.emplace(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(t, assegnazioni.join(QLatin1Char(','))));
        }

        // Counts stored records only. It is raised after the write, so when a line fails it holds
        // the number of records before that one.
        contatore = 0;
        platform::ProgressThrottle progresso(avanzamento);
        progresso.item(percorso, tabella);

        // One line at a time, its values viewed in place: nothing is copied or allocated per value.
        std::vector<platform::SqlValue> valori(static_cast<size_t>(scritte.size()));
        std::vector<platform::SqlValue> chiaveRiga(static_cast<size_t>(chiave.size()));
        std::vector<platform::SqlValue> valoriEDove;
        std::vector<QString> depositoDove;
        CampiRiga campi;
        QString riga;
        // A first line that is not a header is already data: it is taken from prima for the first
        // pass, and reading resumes with the second line.
        bool daLeggere = !haPrima || intestazione;
        if (!daLeggere)
            riga = prima;
        for (;;) {
            if (daLeggere) {
                // Set before the read, so that a failure while reading is credited to the line
                // being read.
                numeroRiga = lettore.lineNumber() + 1;
                if (!lettore.next(riga))
                    break;
            }
            daLeggere = true;
            // campi holds views into riga, and valori and chiaveRiga hold views taken from campi.
            // riga must therefore not change before this line's statements have run.
            SeparaCampiViste(TogliSpazi(QStringView(riga)), campi);
            // k counts the written columns, while scritte[k] is the column's place both in the
            // line and in colonne.
            const auto leggiValori = [&] {
                for (qsizetype k = 0; k < scritte.size(); ++k)
                    valori[static_cast<size_t>(k)] = valoreColonna(campi[static_cast<size_t>(scritte[k])], colonne[scritte[k]]);
            };
            bool nuova = gModoInstallaTabelle;
            // The key filter comes before the values, as the row is found before it is written.
            if (!gModoInstallaTabelle) {
                // Key value i is taken from value i of the line, so the key columns must be the
                // first of the table, in key order. A numeric key is bound as a number, so "007"
                // looks for 7.
                for (qsizetype i = 0; i < chiave.size(); ++i) {
                    const QStringView v = campi[static_cast<size_t>(i)];
                    if (chiave[i].testo) {
                        chiaveRiga[static_cast<size_t>(i)] = v;
                    } else {
                        try {
                            chiaveRiga[static_cast<size_t>(i)] = NumeroSql(v);
                        } catch (const Errore&) {
                            throw Errore(3001, QStringLiteral("chiave %1: \"%2\" non è un numero")
                                                   .arg(chiave[i].colonna, platform::outsideHead(v.toString())));
                        }
                    }
                }
                platform::Statement& q = cerca->esegui(chiaveRiga);
                const bool trovata = q.next();
                // Sized before any view is taken, with one text per key column. The views pushed
                // into valoriEDove point into these texts, which must live until aggiorna has run.
                depositoDove.assign(static_cast<size_t>(trovata ? q.columnCount() : 0), QString());
                valoriEDove.clear();
                leggiValori();
                // The order follows the placeholders of the UPDATE: first the SET values, then the
                // row's address. Three written columns and a key of two give five values.
                valoriEDove.insert(valoriEDove.end(), valori.begin(), valori.end());
                for (size_t i = 0; i < depositoDove.size(); ++i)
                    valoriEDove.push_back(ValoreSql(q.value(int(i)), depositoDove[i]));
                // The search is ended only after its values have been taken, and before the same
                // table is written.
                q.finish();
                if (trovata)
                    aggiorna->esegui(valoriEDove);
                else
                    nuova = true;
            } else {
                leggiValori();
            }
            // Serves both modes: every line of an installation, and in an update the lines whose
            // key was not found.
            if (nuova)
                inserisci.esegui(valori);

            ++contatore;
            progresso.count(contatore);
        }
        progresso.finish(contatore);
        tx.commit();
    } catch (const Errore& e) {
        // tx belongs to the block above, so the rollback has already happened when this handler
        // runs.
        throw ErroreRiga{e, numeroRiga};
    }
}

} // namespace

QString TipoCampo(const QString& tabella, const QString& colonna)
{
    // Names compare exactly, as the catalog spells them.
    QSqlQuery q = DE().CorsiDB.exec(
        QStringLiteral("SELECT p.type FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
                       "WHERE m.type = 'table' AND m.name = ? COLLATE BINARY AND p.name = ? COLLATE BINARY"),
        {tabella, colonna});
    // The job asks this for each key column. The answer picks the "='" or "=" ending and so, in
    // caricaFile, whether the key is bound as text or as a number.
    if (q.next() && genereDaTipo(q.value(0).toString()) == Genere::Testo)
        return QStringLiteral("STR");
    return QString();
}

bool CaricaTabellaDecodifica(const QString& percorso, const QString& tabella, qint16 numCampi,
                             const ChiaviTabella& chiavi, VarianteTabelle variante, platform::Progress* avanzamento)
{
    const QFileInfo info(percorso);
    if (!info.exists())
        return true;
    // Asked before the load, since an empty file in installation mode would otherwise leave the
    // table empty.
    if (info.size() == 0) {
        const int risposta = platform::MsgBox(
            QStringLiteral("ATTENZIONE: il file ") + percorso
                + QStringLiteral(" è vuoto. Continuare l'operazione di aggiornamento sulle altre tabelle "
                                 "(scegliendo No il programma terminerà) ?"),
            platform::Msg::YesNo, kTitoloCaricamento);
        // The table keeps its rows. True lets the job go on, and it then archives the empty file
        // like a loaded one.
        if (risposta == platform::Msg::Yes)
            return true;
        // The tables loaded before this file stay loaded, each a step of its own, also where the
        // job runs inside the update's write transaction.
        while (DE().CorsiDB.inTransaction())
            DE().CorsiDB.commit();
        DE().CorsiDB.close();
        platform::endProgram();
    }

    // Declared outside the try so that the handler can still read it after a failure.
    qint64 contatore = 0;
    try {
        caricaFile(percorso, tabella, numCampi, chiavi, variante, avanzamento, contatore);
        return true;
    } catch (const ErroreRiga& f) {
        // The transaction has been rolled back: the table is as it was before this file. The job
        // stops, and what called it goes on: the box says so.
        const QString prosegue = variante == VarianteTabelle::Avvio
            ? QStringLiteral("Il caricamento delle tabelle di decodifica si interrompe qui; il programma prosegue.")
            : QStringLiteral("Il caricamento delle tabelle di decodifica si interrompe qui; l'aggiornamento della base "
                             "dati prosegue.");
        platform::MsgBox(TestoErrore(f.errore) + QStringLiteral("\r\ndurante l'aggiornamento della tabella ") + tabella
                             + QStringLiteral(", record ") + QString::number(contatore + 1) + QStringLiteral(".\n\r")
                             + prosegue + QStringLiteral("\r\n\r\nFile: ") + percorso
                             + QStringLiteral("\r\nRiga ") + QString::number(f.riga) + QStringLiteral(": ")
                             + cosaNonVa(f.errore) + QStringLiteral("\r\n\r\nLa tabella ") + tabella
                             + QStringLiteral(" è rimasta com'era prima del caricamento. Il file resta nella cartella del "
                                              "programma: una volta corretto, si carica alla prossima partenza con il "
                                              "file installa.tab o aggiorna.tab."),
                         platform::Msg::OkOnly | platform::Msg::Critical, kTitoloCaricamento);
        return false;
    }
}

void InstallaAggiornaTabelle(VarianteTabelle variante, platform::Progress* avanzamento)
{
    const QString cartella = platform::ProgramFolder::path();
    const QString flagInstalla = platform::ProgramFolder::findInFolder(cartella, QStringLiteral("installa.tab"));
    const QString flagAggiorna = platform::ProgramFolder::findInFolder(cartella, QStringLiteral("aggiorna.tab"));
    const bool installa = QFileInfo::exists(flagInstalla);
    const bool aggiorna = QFileInfo::exists(flagAggiorna);

    // With both flags present neither is removed, so the message comes back at each run until one
    // of them is taken away.
    if (installa && aggiorna) {
        platform::MsgBox(QStringLiteral("Rilevata presenza di entrambi i files INSTALLA.TAB e AGGIORNA.TAB. \r\n"
                                        "Ambiguità nell'operazione da eseguire sulle tabelle di decodifica. \r\n"
                                        "Impossibile continuare. Si procederà con il caricamento della procedura "
                                        "senza alcuna modifica delle tabelle di decodifica."),
                         platform::Msg::OkOnly | platform::Msg::Exclamation,
                         QStringLiteral("Installa/Aggiorna tabelle di decodifica"));
        return;
    }
    if (!installa && !aggiorna)
        return;

    const QString flag = installa ? flagInstalla : flagAggiorna;
    gModoInstallaTabelle = installa;
    // The flag is consumed before anything is loaded: whatever happens next, the next start does
    // not repeat the load unless a new flag is placed.
    QFile::remove(flag);
    // The file's presence is what counts, not the result of the removal. A flag that cannot be
    // deleted would repeat the load at each start, so nothing is loaded.
    if (QFileInfo::exists(flag)) {
        platform::MsgBox(QStringLiteral("Impossibile aggiornare le tabelle di decodifica (file flag non cancellabile)"),
                         platform::Msg::OkOnly | platform::Msg::Critical,
                         QStringLiteral("Orlenta - Richiesta Avvio Attività - Aggiornamento tabelle"));
        return;
    }

    if (avanzamento) {
        avanzamento->begin(installa ? QStringLiteral("INSTALLAZIONE TABELLE") : QStringLiteral("AGGIORNAMENTO TABELLE"),
                           QStringLiteral("Attendere ...."));
    }
    platform::Busy::set();

    try {
        platform::Database& db = DE().CorsiDB;
        QStringList tabelle = db.tables();
        if (variante == VarianteTabelle::Avvio)
            std::reverse(tabelle.begin(), tabelle.end());
        for (const QString& tabella : tabelle) {
            const QString percorso = platform::ProgramFolder::findInFolder(cartella, tabella + QStringLiteral(".txt"));
            if (!QFileInfo(percorso).isFile())
                continue;
            // A new list for each table, so no entry of the previous key remains. A text column
            // COD and an integer ANNO give "COD='" and "ANNO=", and the empty third entry ends the
            // list.
            ChiaviTabella chiavi;
            int i = 0;
            for (const QString& colonna : db.primaryKey(tabella)) {
                chiavi[i++] = colonna + (TipoCampo(tabella, colonna) == QLatin1String("STR") ? QStringLiteral("='")
                                                                                            : QStringLiteral("="));
            }
            // Counts every column, LOGO included, because the lines have a place for it too.
            const qint16 numCampi = static_cast<qint16>(db.columns(tabella).size());
            if (!CaricaTabellaDecodifica(percorso, tabella, numCampi, chiavi, variante, avanzamento))
                return;
            // Reached only after the load has been committed or the file was empty, so a file that
            // failed is never moved. SpostaFile would have nothing to move if the file had gone in
            // the meantime.
            if (QFileInfo::exists(percorso)) {
                const QString archivio = platform::ProgramFolder::findInFolder(cartella, QStringLiteral("Car"));
                SpostaFile(percorso, platform::ProgramFolder::findInFolder(archivio, tabella + QStringLiteral(".txt")));
            }
        }
    } catch (const Errore& e) {
        platform::MsgBox(QStringLiteral("Errore - ") + e.numeroTesto() + QStringLiteral(" - ") + e.descrizione(),
                         platform::Msg::OkOnly | platform::Msg::Critical);
    }
}

void InstallaAggiornaTabelle(platform::Progress& avanzamento)
{
    InstallaAggiornaTabelle(VarianteTabelle::Avvio, &avanzamento);
}
