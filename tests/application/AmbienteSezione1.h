/*
 * Gives tests a small live database and the process-wide state the application code reads, then
 * takes both down again. SetUp opens the database through DE() and fills it with popola. Tests
 * change rows with esegui, on the application's own connection, or with memorizzaAltrove, on a
 * second one. They read results back as text through riga and contenuto, and con turns a row read
 * earlier into the row expected after a store. The globals and DE() outlive the fixture object, so
 * SetUp and TearDown both reset them, in an order that matters.
 */
#pragma once

// A program folder whose database holds one application (NumDoma 5) of operator A 12 with its
// registry rows, legal seat and place tables, open through the data environment, with the
// current-application context loaded and every message box scripted.

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/Filter.h"

#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

// A derived fixture that overrides SetUp must call this one before touching any row: the
// connection is opened and the tables are filled there, not in a constructor.
class AmbienteSezione1 : public ::testing::Test {
public:
    // Runs on the same connection as the code under test and drops the query it gets back, so it
    // suits statements whose result nobody needs.
    static void esegui(const QString& sql, const QVariantList& valori = {}) { DE().CorsiDB.exec(sql, valori); }

    // Another workstation's store: a second connection to the file, in this process, runs the
    // statements with their values bound, in one transaction.
    static void memorizzaAltrove(const QList<std::pair<QString, QVariantList>>& istruzioni)
    {
        // Opens the path in gDatabase, so SetUp must have run first. The connection is declared
        // before the transaction and so outlives it, and both end with this call.
        platform::Database altra;
        altra.open(gDatabase, platform::Database::Mode::Shared);
        platform::Database::Transaction transazione(altra);
        for (const auto& [sql, valori] : istruzioni)
            altra.exec(sql, valori);
        // The statements become visible to the application's connection only from here, together,
        // so a test never sees the first applied without the rest.
        transazione.commit();
    }

protected:
    void SetUp() override
    {
        // Globals survive from one test to the next in the same process, so they are cleared
        // before this test sets its own.
        AzzeraGlobali();
        folder.emplace();
        gPercorsoApp = folder->path() + QLatin1Char('/');
        // The path must be set before the open below, and it stays in use afterwards:
        // memorizzaAltrove and tests that open further connections read it.
        gDatabase = folder->databasePath();
        DE().CorsiDB.open(gDatabase, platform::Database::Mode::Shared);
        DE().reimposta();
        popola();
        // These values must agree with the Domande row that popola inserts: NumDoma 5, GrupOpe A,
        // Operatore 12, PROV 001, Domanda 1. Change one side and the loaded context points at an
        // application that does not exist.
        gNumDoma = 5;
        gGrupOpe = QStringLiteral("A");
        gOperatore = QStringLiteral("12");
        gDenominazioneOp = QStringLiteral("OPERATORE UNO");
        gDomanda = 1;
        gProv = QStringLiteral("001");
        gDomandaStampata = false;
        // The filter names the same row by its three columns. The operator goes in as the number
        // 12, although gOperatore holds it as text.
        gFiltroOperatore = platform::Filter::eq(QStringLiteral("GrupOpe"), gGrupOpe);
        gFiltroOperatore.andEq(QStringLiteral("Operatore"), 12);
        gFiltroOperatore.andEq(QStringLiteral("NumDoma"), 5);
        boxes.emplace();
    }

    void TearDown() override
    {
        // Undoes SetUp from the end: the scripted boxes go first, and the folder goes last, once
        // the connection to the database file inside it has been closed.
        boxes.reset();
        platform::Busy::clear();
        DE().chiudiTutti();
        DE().CorsiDB.close();
        AzzeraGlobali();
        folder.reset();
    }

    QVariant valore(const QString& sql, const QVariantList& valori = {}) { return DE().CorsiDB.scalar(sql, valori); }

    // Every row of every table, to show that a step wrote nothing anywhere.
    static QString contenuto()
    {
        QStringList righe;
        for (const QString& tabella : DE().CorsiDB.tables()) {
            // A table name cannot be bound as a value, so it is placed in the text, quoted as an
            // identifier.
            QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(tabella));
            while (q.next()) {
                // Each line starts with its table's name, so identical values in two tables still
                // give different lines. Rows keep the order the query returns them in, and two
                // snapshots are equal only if that order is too.
                QStringList v{tabella};
                for (int i = 0; i < q.record().count(); ++i)
                    v << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                righe << v.join(QLatin1Char('|'));
            }
        }
        return righe.join(QLatin1Char('\n'));
    }

    // One row as "col=value" pairs joined by "|", Null as "<null>".
    QString riga(const QString& select, const QVariantList& valori = {})
    {
        QSqlQuery q = DE().CorsiDB.exec(select, valori);
        // A missing row gives a fixed text rather than an empty one, which a test can compare
        // against. When several rows match, only the first is read.
        if (!q.next())
            return QStringLiteral("<nessuna riga>");
        QStringList parti;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            parti << r.fieldName(i) + QLatin1Char('=') + (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        return parti.join(QLatin1Char('|'));
    }

    // The row (as riga gives it) with those columns holding those values.
    static QString con(const QString& rigaIntera, const QList<std::pair<QString, QString>>& valori)
    {
        QStringList parti = rigaIntera.split(QLatin1Char('|'));
        for (QString& parte : parti) {
            for (const auto& [colonna, valore] : valori) {
                // The equals sign is part of the match, so Cap does not touch CapX. Case counts,
                // and a column absent from the row is ignored without notice. Setting Email to an
                // empty string gives "Email=", which differs from "Email=<null>". Values must not
                // contain "|", since the row is split on it.
                if (parte.startsWith(colonna + QLatin1Char('=')))
                    parte = colonna + QLatin1Char('=') + valore;
            }
        }
        return parti.join(QLatin1Char('|'));
    }

    // Only inserts, so the tables must already exist in the folder's database. Domande and
    // CorsiOper get a single row each, and CorsiCompo a single Componente 1; tests update, delete
    // and select there without the full key, so a further row would change what they touch.
    void popola()
    {
        // Some names differ by one character to expose LIKE wildcards: BORGO_NUOVO used as a
        // pattern also matches BORGO1NUOVO and BORGO%NUOVO, and ALFA 100% SRL also matches ALFA
        // 1000 SRL. The seat's Email is empty text in CorsiCompo but Null in CorsiSediInteressate.
        // Adjacent literals join into one statement, so a comma must end each complete one.
        const QStringList sql = {
            "INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES ('001', 'AA', 'PROVINCIA UNO', '01')",
            "INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES ('002', 'BB', 'PROVINCIA DUE', '01')",
            "INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap) VALUES ('001001', 'ALBA', '001', '00100')",
            "INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap) VALUES ('001002', 'L''AQUILA', '001', '67100')",
            "INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap) VALUES ('002001', 'BORGO', '002', '20100')",
            "INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap) VALUES ('002002', 'BORGO_NUOVO', '002', '20200')",
            "INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap) VALUES ('002003', 'BORGO1NUOVO', '002', '20300')",
            "INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap) VALUES ('002004', 'BORGO%NUOVO', '002', '20400')",
            "INSERT INTO StatiEsteri (CodStato, DenomStato) VALUES ('Z200', 'GERMANIA')",
            "INSERT INTO StatiEsteri (CodStato, DenomStato) VALUES ('Z100', 'FRANCIA')",
            "INSERT INTO StatiEsteri (CodStato, DenomStato) VALUES ('Z400', 'STATO1ALFA')",
            "INSERT INTO StatiEsteri (CodStato, DenomStato) VALUES ('Z300', 'STATO_ALFA')",
            "INSERT INTO Istituti (CodIsti, DesIsti) VALUES (7, 'ISTITUTO TECNICO 10% SUD')",
            "INSERT INTO Istituti (CodIsti, DesIsti) VALUES (8, 'ISTITUTO TECNICO 10_ SUD')",
            "INSERT INTO TipoOper (GrupOpe, TipoOper, Descrizione) VALUES ('A', '01', 'ENTE PUBBLICO')",
            "INSERT INTO TipoOper (GrupOpe, TipoOper, Descrizione) VALUES ('A', '02', 'PRIVATO')",
            "INSERT INTO TipoOper (GrupOpe, TipoOper, Descrizione) VALUES ('B', '01', 'ALTRO GRUPPO')",
            "INSERT INTO DB_T_ATECO_2007 (ID_ATECO, COD_GRUPPO, DESCR_GRUPPO) VALUES (10, '01.1', 'COLTIVAZIONI')",
            "INSERT INTO DB_T_ATECO_2007 (ID_ATECO, COD_GRUPPO, DESCR_GRUPPO) VALUES (20, '02.2', 'SILVICOLTURA')",
            "INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, LegNome, AttEcono, "
            "PartitaIVA, Corrispondenza) VALUES ('A', 12, 'OPERATORE UNO', '01', 'CF00012', 'ROSSI MARIO', 10, "
            "'12345678901', 1)",
            "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, CodComune, Cap, "
            "Indirizzo, Tel, Fax, Email, Riferimento) VALUES ('A', 12, 1, 'SL', 'OPERATORE UNO SEDE LEGALE', "
            "'001001', '00100', 'VIA ROMA 1', '0611111', '0622222', '', '')",
            "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, Indirizzo) VALUES "
            "('A', 12, 2, 'UL', 'SEDE DUE', 'VIA DUE')",
            "INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, TipoOper, CodFisc, "
            "LegNome, LegComNasc, LegProvNasc, LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, CodCCIAA, AnnoCCIAA, "
            "AttEcono, PartitaIVA, Corrispondenza, ContIBAN, ATIATS, Mod1, Mod2, Mod3, Mod4, TipoRapporto) VALUES "
            "(5, 'A', 12, '001', 1, 'OPERATORE UNO', '01', 'CF00012', 'ROSSI MARIO', 'ALBA', 'AA', '01', '02', "
            "'1960', 'AA', '1234567', '1990', 10, '12345678901', 1, 'IT00X', 'N', 3, 0, 1, 0, 'AA')",
            "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
            "CodComune, Cap, Indirizzo, Tel, Fax, Email, Riferimento) VALUES (5, 1, 'A', 12, 'SL', "
            "'OPERATORE UNO SEDE LEGALE', '001001', '00100', 'VIA ROMA 1', '0611111', '0622222', NULL, NULL)",
            "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
            "Indirizzo) VALUES (5, 2, 'A', 12, 'UL', 'SEDE DUE', 'VIA DUE')",
            "INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA, ProgrSedeLeg) "
            "VALUES ('A', 12, 'OPERATORE UNO', '01', 'CF00012', '12345678901', 1)",
            "INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA, ProgrSedeLeg) "
            "VALUES ('B', 30, 'ALFA 100% SRL', '01', 'CF00030', '30303030303', 1)",
            "INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA, ProgrSedeLeg) "
            "VALUES ('C', 40, 'ALFA 1000 SRL', '01', 'CF00040', '40404040404', 1)",
            "INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA, ProgrSedeLeg) "
            "VALUES ('C', 41, 'GAMMA ALFA', '01', 'CF00041', '41414141414', 1)",
            "INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA, ProgrSedeLeg) "
            "VALUES ('F', 50, 'ALFA EFFE', '01', 'CF00050', '50505050505', 1)",
            "INSERT INTO Componenti (GrupOpe, Operatore, Componente, Denominazione) VALUES ('A', 12, 1, "
            "'OPERATORE UNO SEDE LEGALE')",
            "INSERT INTO Componenti (GrupOpe, Operatore, Componente, Denominazione) VALUES ('B', 30, 1, 'ALFA SEDE')",
            "INSERT INTO Componenti (GrupOpe, Operatore, Componente, Denominazione) VALUES ('B', 30, 2, "
            "'ALFA SECONDA SEDE CON UN NOME MOLTO LUNGO')",
        };
        for (const QString& s : sql)
            esegui(s);
    }

    // Held as optionals so that SetUp and TearDown choose when each is built and destroyed,
    // instead of tying them to the fixture object's lifetime.
    std::optional<TempProgramFolder> folder;
    std::optional<ScriptedMessages> boxes;
};
