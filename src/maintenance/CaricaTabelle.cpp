#include "maintenance/CaricaTabelle.h"

#include "core/Avvio.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/Globali.h"
#include "core/Main.h"
#include "core/RigheCancelletti.h"
#include "maintenance/CaricamentoComune.h"
#include "maintenance/Installazione.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSqlRecord>

#include <algorithm>

#include <optional>

bool gModoInstallaTabelle = true;

namespace {

const QString kTitoloCaricamento = QStringLiteral("Installazione/Aggiornamento tabelle di decodifica");

enum class Genere { Testo, Intero, Reale, Altro };

struct Colonna {
    QString nome;
    Genere genere = Genere::Altro;
};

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
    QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"),
                                    {tabella});
    QList<Colonna> out;
    while (q.next())
        out.append({q.value(0).toString(), genereDaTipo(q.value(1).toString())});
    return out;
}

// A line's value as the column takes it: the text for a text column, a number for a numeric one
// (a value that is not a number is refused, as the database would), Null for NULL.
QVariant valoreColonna(const QString& grezzo, const Colonna& c)
{
    if (grezzo.toUpper() == QLatin1String("NULL"))
        return QVariant();
    const QString v = TogliSpazi(grezzo.left(500));
    switch (c.genere) {
    case Genere::Intero:
    case Genere::Reale:
        return Numero(v);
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

void mostraProgresso(VarianteTabelle variante, const QString& tabella, int contatore)
{
    if (variante == VarianteTabelle::Avvio) {
        ScriviAvanzamento(&Avvio::lblNRec, QString::number(contatore));
        return;
    }
    if (Main* m = Main::esistente(); m && m->LblCont) {
        m->LblCont->setText(QStringLiteral("Caricamento: ") + tabella + QStringLiteral(" - ") + QString::number(contatore));
        m->LblCont->repaint();
    }
}

// The load itself; every failure is thrown. contatore is the number of records stored.
void caricaFile(const QString& percorso, const QString& tabella, qint16 numCampi, const ChiaviTabella& chiavi,
                VarianteTabelle variante, int& contatore)
{
    // Every table of the schema has its command; a name that is none fails here as it always did.
    DE().rs(tabella);
    platform::Database& db = DE().CorsiDB;

    const QStringList righe = LeggiRighe(percorso);
    const QString prima = righe.isEmpty() ? QString() : righe.first();
    if (prima == QLatin1String("AGGIORNAMENTO"))
        gModoInstallaTabelle = false;
    else if (prima == QLatin1String("INSTALLAZIONE"))
        gModoInstallaTabelle = true;

    if (numCampi > 51)
        throw Errore(9, QStringLiteral("Indice non incluso nell'intervallo"));
    QList<Colonna> colonne = colonneDi(tabella);
    if (colonne.size() > numCampi)
        colonne = colonne.mid(0, numCampi);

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
    for (int c = 0; c < colonne.size(); ++c) {
        if (colonne[c].nome != QLatin1String("LOGO")) {
            scritte << c;
            nomi << Identificatore(colonne[c].nome);
        }
    }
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
        cerca.emplace(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                          .arg(colonneChiave.join(QLatin1Char(',')), t, condizioni.join(QStringLiteral(" AND "))));
        aggiorna.emplace(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                             .arg(t, assegnazioni.join(QLatin1Char(',')), condizioni.join(QStringLiteral(" AND "))));
    } else {
        cerca.emplace(QStringLiteral("SELECT rowid FROM %1 LIMIT 1").arg(t));
        aggiorna.emplace(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(t, assegnazioni.join(QLatin1Char(','))));
    }

    contatore = 0;
    if (variante == VarianteTabelle::Avvio) {
        ScriviAvanzamento(&Avvio::lblFile, percorso);
        ScriviAvanzamento(&Avvio::lblTabe, tabella);
    }
    mostraProgresso(variante, tabella, 0);

    QVariantList valori;
    QVariantList chiaveRiga;
    for (qsizetype r = intestazione ? 1 : 0; r < righe.size(); ++r) {
        SeparaCampi(TogliSpazi(righe.at(r)));
        bool nuova = gModoInstallaTabelle;
        // The key filter comes before the values, as the row is found before it is written.
        if (!gModoInstallaTabelle) {
            chiaveRiga.clear();
            for (int i = 0; i < chiave.size(); ++i) {
                const QString& v = gCampiRiga[i];
                if (chiave[i].testo) {
                    chiaveRiga << v;
                } else {
                    try {
                        chiaveRiga << Numero(v);
                    } catch (const Errore&) {
                        throw Errore(3001, QStringLiteral("Filtro non valido: %1%2").arg(chiavi[i], v));
                    }
                }
            }
            valori.clear();
            for (int c : scritte)
                valori << valoreColonna(gCampiRiga[c], colonne[c]);
            QSqlQuery& q = cerca->esegui(chiaveRiga);
            if (q.next()) {
                QVariantList dove;
                for (int i = 0; i < q.record().count(); ++i)
                    dove << q.value(i);
                q.finish();
                aggiorna->esegui(valori + dove);
            } else {
                nuova = true;
            }
        }
        if (nuova) {
            if (gModoInstallaTabelle) {
                valori.clear();
                for (int c : scritte)
                    valori << valoreColonna(gCampiRiga[c], colonne[c]);
            }
            inserisci.esegui(valori);
        }

        // The counter is a signed 16-bit number: the 32,768th record overflows it.
        if (contatore == 32767)
            throw Errore(6, QStringLiteral("Overflow"));
        ++contatore;
        mostraProgresso(variante, tabella, contatore);
    }
    tx.commit();
}

} // namespace

QString TipoCampo(const QString& tabella, const QString& colonna)
{
    // Names compare exactly, as the catalog spells them.
    QSqlQuery q = DE().CorsiDB.exec(
        QStringLiteral("SELECT p.type FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
                       "WHERE m.type = 'table' AND m.name = ? COLLATE BINARY AND p.name = ? COLLATE BINARY"),
        {tabella, colonna});
    if (q.next() && genereDaTipo(q.value(0).toString()) == Genere::Testo)
        return QStringLiteral("STR");
    return QString();
}

void CaricaTabellaDecodifica(const QString& percorso, const QString& tabella, qint16 numCampi,
                             const ChiaviTabella& chiavi, VarianteTabelle variante)
{
    const QFileInfo info(percorso);
    if (!info.exists())
        return;
    if (info.size() == 0) {
        const int risposta = platform::MsgBox(
            QStringLiteral("ATTENZIONE: il file ") + percorso
                + QStringLiteral(" è vuoto. Continuare l'operazione di aggiornamento sulle altre tabelle "
                                 "(scegliendo No il programma uscirà a Windows) ?"),
            platform::Msg::YesNo, kTitoloCaricamento);
        if (risposta == platform::Msg::Yes)
            return;
        DE().CorsiDB.close();
        platform::endProgram();
    }

    int contatore = 0;
    try {
        caricaFile(percorso, tabella, numCampi, chiavi, variante, contatore);
    } catch (const Errore& e) {
        // The transaction has been rolled back: the table is as it was before this file.
        platform::MsgBox(TestoErrore(e) + QStringLiteral("\r\ndurante l'aggiornamento della tabella ") + tabella
                             + QStringLiteral(", record ") + QString::number(contatore + 1)
                             + QStringLiteral(".\n\rImpossibile continuare."),
                         platform::Msg::OkOnly | platform::Msg::Critical, kTitoloCaricamento);
        platform::endProgram();
    }
}

void InstallaAggiornaTabelle(VarianteTabelle variante)
{
    const QString cartella = platform::ProgramFolder::path();
    const QString flagInstalla = platform::ProgramFolder::findInFolder(cartella, QStringLiteral("installa.tab"));
    const QString flagAggiorna = platform::ProgramFolder::findInFolder(cartella, QStringLiteral("aggiorna.tab"));
    const bool installa = QFileInfo::exists(flagInstalla);
    const bool aggiorna = QFileInfo::exists(flagAggiorna);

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

    // The flag is removed only after the loads have been committed, so that a run that stops half
    // way is repeated at the next start. It must be removable before anything is loaded.
    const auto nonCancellabile = [] {
        platform::MsgBox(QStringLiteral("Impossibile aggiornare le tabelle di decodifica (file flag non cancellabile)"),
                         platform::Msg::OkOnly | platform::Msg::Critical,
                         QStringLiteral("Orlenta - Richiesta Avvio Attività - Aggiornamento tabelle"));
    };
    const QFileInfo infoFlag(flag);
    if (!infoFlag.isFile() || !QFileInfo(infoFlag.absolutePath()).isWritable()) {
        nonCancellabile();
        return;
    }

    if (variante == VarianteTabelle::Avvio) {
        MostraAvanzamento();
        ScriviAvanzamento(&Avvio::lblTitolo,
                          installa ? QStringLiteral("INSTALLAZIONE TABELLE") : QStringLiteral("AGGIORNAMENTO TABELLE"));
        ScriviAvanzamento(&Avvio::Label4, QStringLiteral("Attendere ...."));
    }
    PuntatoreAttesa();

    try {
        platform::Database& db = DE().CorsiDB;
        QStringList tabelle = db.tables();
        if (variante == VarianteTabelle::Avvio)
            std::reverse(tabelle.begin(), tabelle.end());
        for (const QString& tabella : tabelle) {
            const QString percorso = platform::ProgramFolder::findInFolder(cartella, tabella + QStringLiteral(".txt"));
            if (!QFileInfo(percorso).isFile())
                continue;
            ChiaviTabella chiavi;
            int i = 0;
            for (const QString& colonna : db.primaryKey(tabella)) {
                chiavi[i++] = colonna + (TipoCampo(tabella, colonna) == QLatin1String("STR") ? QStringLiteral("='")
                                                                                            : QStringLiteral("="));
            }
            const qint16 numCampi = static_cast<qint16>(db.columns(tabella).size());
            CaricaTabellaDecodifica(percorso, tabella, numCampi, chiavi, variante);
            if (QFileInfo::exists(percorso)) {
                const QString archivio = platform::ProgramFolder::findInFolder(cartella, QStringLiteral("Car"));
                SpostaFile(percorso, platform::ProgramFolder::findInFolder(archivio, tabella + QStringLiteral(".txt")));
            }
        }
    } catch (const Errore& e) {
        platform::MsgBox(QStringLiteral("Errore - ") + e.numeroTesto() + QStringLiteral(" - ") + e.descrizione(),
                         platform::Msg::OkOnly | platform::Msg::Critical);
        return;
    }

    if (!QFile::remove(flag))
        nonCancellabile();
}

void InstallaAggiornaTabelle()
{
    InstallaAggiornaTabelle(VarianteTabelle::Avvio);
}
