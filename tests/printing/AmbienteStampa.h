#pragma once

// A program folder with its database open, the built print templates in it, and application 70 of
// operator A 12 (province 001 "TO") that passes the completeness check:
//
// - the operator's data complete, TipoRapporto "AA", birth date 5-3-1960, no CCIAA data;
// - registry components 1 (SL) and 2 (UL) of A 12;
// - sites 1 (the legal seat), 2 (UL) and 1001 (UO, responsible component 1), each with courses:
//   1/0001, 1/0002, 2/0001, 1001/0001, in that order of printing;
// - two ATS members.
// Application 900 of another operator sits beside it, so that anything not selected by the
// application number shows.

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Switch.h"
#include "platform/Office.h"

#include "support/ProgramWithDatabase.h"

#include <QVariant>

class AmbienteStampa : public ProgramWithDatabase {
public:
    AmbienteStampa()
        : ProgramWithDatabase(QStringLiteral("[BaseDati]\nNumDoma=70\n"))
    {
        folder.copyPrintTemplates();
        gNumDoma = 70;
        gGrupOpe = QStringLiteral("A");
        gOperatore = QStringLiteral("12");
        gDenominazioneOp = QStringLiteral("ALFA FORMAZIONE");
        gProv = QStringLiteral("001");
        gFiltroOperatore = platform::Filter::eq(QStringLiteral("GrupOpe"), gGrupOpe);
        gFiltroOperatore.andEq(QStringLiteral("Operatore"), 12).andEq(QStringLiteral("NumDoma"), 70);
        Switch::impostaTestoArgomenti(QString());
        platform::Office::setSessionPrinter(QString());
        righe();
    }
    ~AmbienteStampa() override { Switch::ripristina(); }

    static void esegui(const QString& sql, const QVariantList& valori = {}) { DE().CorsiDB.exec(sql, valori); }

    static void corso(qint32 numDoma, const QString& grupOpe, qint32 operatore, qint32 sede, const QString& corso,
                      const QVariant& compoResp = {})
    {
        // Every field the course card stores, so that the course prints without a failure, with the
        // figures that follow from its inputs: 10,00 × 600 × 12 = 72.000,00, all of it to a).
        esegui(QStringLiteral("INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma, CompoResp, "
                              "DesQualif, CodAsse, CodMisura, CodAzione, NumAll, TotOreIter, OreFF, OreStage, OreFI, "
                              "ParamA1, ParamOre, ParamC1, ParamTA1, ParamTOre, ParamTC1, ParamProgettazione, Param70, "
                              "Param71, Param72, Param73, Param74, Param70P, Param71P, Param72P, Param73P, Param74P, "
                              "Partner, Delega, DelegaDescrizione, DelegaMotivazioni) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, 'B', 'B1', '01', 12, 600, 600, 0, 0, 10, 600, 12, 0, 0, 0, "
                              "0, 72000, 0, 0, 0, 0, 100, 0, 0, 0, 0, 'N', 'N', '', '')"),
               {grupOpe, operatore, sede, corso, numDoma, compoResp, QStringLiteral("Corso ") + corso});
    }

private:
    static void righe()
    {
        esegui(QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES ('001', 'TO', 'TORINO', '00')"));
        esegui(QStringLiteral(
            "INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, LegNome, LegComNasc, "
            "LegGGNasc, LegMMNasc, LegAAAANasc, Corrispondenza, Mod1, Mod2, Mod3, Mod4, DomandaStampata, TipoRapporto) "
            "VALUES (70, 'A', 12, '001', 1, 'ALFA FORMAZIONE', 'MARIO ROSSI', 'TORINO', '5', '3', '1960', 1, 0, 0, 0, 0, "
            "0, 'AA')"));
        esegui(QStringLiteral(
            "INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, Corrispondenza, "
            "DomandaStampata, TipoRapporto) VALUES (900, 'B', 301, '001', 1, 'ALTRA', NULL, 0, 'NO')"));
        esegui(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', 12, 'ALFA FORMAZIONE')"));
        esegui(QStringLiteral(
            "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione) VALUES "
            "('A', 12, 1, 'SL', 'ALFA SEDE LEGALE'), ('A', 12, 2, 'UL', 'ALFA SEDE DUE')"));
        const QString sede = QStringLiteral(
            "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
            "CodComune, Cap, Tel, Email, Riferimento) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        esegui(sede, {70, 1, QStringLiteral("A"), 12, QStringLiteral("SL"), QStringLiteral("Sede legale"),
                      QStringLiteral("001272"), QStringLiteral("10100"), QStringLiteral("011111"),
                      QStringLiteral("sede@alfa.it"), QStringLiteral("ANNA")});
        esegui(sede, {70, 2, QStringLiteral("A"), 12, QStringLiteral("UL"), QStringLiteral("Sede due"),
                      QStringLiteral("001272"), QStringLiteral("10121"), QStringLiteral("011222"), QVariant(),
                      QStringLiteral("BRUNO")});
        esegui(sede, {70, 1001, QStringLiteral("A"), 12, QStringLiteral("UO"), QStringLiteral("Aula civica"), QVariant(),
                      QStringLiteral("1"), QVariant(), QStringLiteral("senza chiocciola"), QVariant()});
        esegui(sede, {900, 1, QStringLiteral("B"), 301, QStringLiteral("SL"), QStringLiteral("ALTRA SEDE"), QVariant(),
                      QVariant(), QVariant(), QVariant(), QVariant()});
        corso(70, QStringLiteral("A"), 12, 1, QStringLiteral("0001"));
        corso(70, QStringLiteral("A"), 12, 1, QStringLiteral("0002"));
        corso(70, QStringLiteral("A"), 12, 2, QStringLiteral("0001"));
        corso(70, QStringLiteral("A"), 12, 1001, QStringLiteral("0001"), 1);
        corso(900, QStringLiteral("B"), 301, 1, QStringLiteral("0001"));
        esegui(QStringLiteral("INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) VALUES "
                              "(70, 'A', 12, 1, 0), (70, 'B', 301, 0, 12)"));
    }
};
