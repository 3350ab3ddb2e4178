#pragma once

// A program folder with its database open through the data environment and a small operator
// registry, for the tests of the applications' life.
//
// Registry: operator A 12 with its legal seat (component 1, Turin) and a second component (2, in
// another province), and the occasional sites 1001 (Turin, used by both components of A 12),
// 1002 (other province) and 1003 (Turin); operator A 20 with one legal seat. Provinces: 001 TO
// and 010 AT of region 00 (AT comes first in the chooser's order), 002 VC of region 01.

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/clsFileINI.h"
#include "platform/Database.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"

#include "support/ProgramWithDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <optional>

class AmbienteDomande : public ProgramWithDatabase {
public:
    explicit AmbienteDomande(const QString& iniExtra = QString())
        : ProgramWithDatabase(QStringLiteral("[BaseDati]\nNumDoma=0\n") + iniExtra)
    {
        registro();
    }

    static void esegui(const QString& sql, const QVariantList& valori = {}) { DE().CorsiDB.exec(sql, valori); }

    // Every row of a SELECT: values joined by "|", Null as "<null>".
    static QStringList righe(const QString& select, const QVariantList& valori = {})
    {
        QStringList out;
        QSqlQuery q = DE().CorsiDB.exec(select, valori);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }
    static qint64 conta(const QString& tabella, qint32 numDoma)
    {
        return DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabella + QStringLiteral(" WHERE NumDoma = ?"),
                                   {numDoma}).toLongLong();
    }

    // An application row with the key part only.
    static void domanda(qint32 numDoma, const QString& grupOpe, qint32 operatore, const QString& prov, int domanda,
                        bool stampata = false)
    {
        esegui(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, "
                              "Mod1, Mod2, Mod3, Mod4, DomandaStampata, DomandaTrasmessa) "
                              "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, 0)"),
               {numDoma, grupOpe, operatore, prov, domanda, QStringLiteral("NOME %1").arg(numDoma), stampata ? 1 : 0});
    }

    // One row in each table that belongs to an application.
    static void righeProprie(qint32 n)
    {
        esegui(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo) "
                              "VALUES (?, 1, 'A', 12, 'SL')"), {n});
        esegui(QStringLiteral("INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) "
                              "VALUES (?, 'A', 12, 1, 1)"), {n});
        esegui(QStringLiteral("INSERT INTO CorsiProp (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso) "
                              "VALUES (?, 'A', 12, 1, '0001')"), {n});
        esegui(QStringLiteral("INSERT INTO CorsiPropSpese (NumDoma, SedeInteressata, Corso, ProgrAnno) "
                              "VALUES (?, 1, '0001', 1)"), {n});
        esegui(QStringLiteral("INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale) "
                              "VALUES (?, 'A', 12, 1, '0001', 'PRTNRS80A01L219X')"), {n});
        esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, "
                              "VoceSpesa, SottoVoceSpesa, Selezionato) VALUES (?, 'A', 12, 1, '0001', 'B', 'B1', 1)"), {n});
    }

private:
    static void registro()
    {
        esegui(QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES "
                              "('001', 'TO', 'TORINO', '00'), ('010', 'AT', 'ASTI', '00'), ('002', 'VC', 'VERCELLI', '01')"));
        esegui(QStringLiteral("INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap, CodBacino) VALUES "
                              "('001272', 'TORINO', '001', '10121', 1), ('002158', 'VERCELLI', '002', '13100', 7)"));
        // Every block column holds its own value, so that a shifted copy shows.
        esegui(QStringLiteral(
            "INSERT INTO CorsiOper VALUES ('A', 12, 'ALFA FORMAZIONE', '03', 'CODFISC12', 'MARIO ROSSI', 'TORINO', 'TO', "
            "'01', '02', '1960', 'TO', '1234567', '1990', 77, 'PIVA12', 2, 'ABI', 'BANCA', 'CAB', 'AGE', 'VIA BANCA', "
            "'NUMCC', 'INTCC', 'X')"));
        esegui(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione, Corrispondenza) "
                              "VALUES ('A', 20, 'BETA  SCUOLA', 1)"));
        esegui(QStringLiteral(
            "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, CodComune, Cap, Indirizzo, "
            "Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, CodBacino, Email, Riferimento) VALUES "
            "('A', 12, 1, 'SL', 'ALFA SEDE LEGALE', '001272', '10121', 'VIA ROMA 1', '011', '111111', '011', '111112', "
            "'', '', 1, 'sl@alfa.it', 'ANNA'), "
            "('A', 12, 2, 'UL', 'ALFA VERCELLI', '002158', '13100', 'VIA PO 2', '0161', '222222', '', '', "
            "'', '', 7, 'vc@alfa.it', 'BRUNO'), "
            "('A', 20, 1, 'SL', 'BETA SEDE', '001272', '10122', 'VIA BETA 3', '011', '333333', '', '', '', '', 1, '', '')"));
        esegui(QStringLiteral(
            "INSERT INTO CorsiSediOcc (SedeOcc, Denominazione, Indirizzo, CodComune, Cap, Pref, Tel, PrefFax, Fax, "
            "CodBacino, TipoCompo) VALUES "
            "(1001, 'AULA CIVICA', 'VIA AULA 5', '001272', '10123', '011', '555555', '', '', 1, 'UO'), "
            "(1002, 'SALA VERCELLI', 'VIA SALA 6', '002158', '13100', '0161', '666666', '', '', 7, 'UO'), "
            "(1003, 'LABORATORIO', 'VIA LAB 7', '001272', '10124', '011', '777777', '011', '777778', 1, 'UO')"));
        esegui(QStringLiteral(
            "INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc, Email, Riferimento) VALUES "
            "('A', 12, 1, 1001, 'aula@alfa.it', 'CARLA'), ('A', 12, 2, 1001, 'aula@alfa.it', 'CARLA'), "
            "('A', 12, 2, 1002, 'sala@alfa.it', 'DARIO'), ('A', 12, 1, 1003, 'lab@alfa.it', 'ELENA')"));
    }
};
