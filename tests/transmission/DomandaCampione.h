#pragma once

// A program folder with its database open through the data environment and one small application
// to write: application 812 of operator A 57 in the province 001 ("XY").
//
// - Sites: the legal seat 1 (SL) and the occasional site 1001 (UO) have courses; the component 2
//   (UL) has none, so it gives no site line.
// - Courses: 1/0001 delegates (two delegation texts with line breaks, two partners, three selected
//   sub-items and one not selected); 1/0002 does not delegate and has Null hours, codes and a
//   negative amount; 1001/0001 names its responsible component, has one partner, an empty Delega
//   and a title with two characters that Windows-1252 holds outside Latin-1 ("–" and "›").
// - ATS: the lead A 57 without component, A 9 without component, B 301 with component 12.
// - Nulls: AttEcono, ContIndirAge, the foreign state and town, Fax, CompoResp, CodDest, OreStage,
//   a partner's activity. Accented letters and "€" in names, bank and activity texts.
// Application 900 of another operator sits beside it, so that anything not selected by the
// application number shows.
//
// The file these rows must give is tests/transmission/golden/QUORVA_XY_812.A57, written by hand.

#include "core/DataEnvironment.h"
#include "core/Globali.h"

#include "support/ProgramWithDatabase.h"

#include <QFile>
#include <QVariant>

class DomandaCampione : public ProgramWithDatabase {
public:
    // altroIni: more of QUORVA.INI (the stand-in server's [CONNESSIONE], for instance).
    explicit DomandaCampione(const QString& altroIni = QString())
        : ProgramWithDatabase(QStringLiteral("[BaseDati]\nNumDoma=812\n") + altroIni)
    {
        gNumDoma = 812;
        gGrupOpe = QStringLiteral("A");
        gOperatore = QStringLiteral("57");
        gProv = QStringLiteral("001");
        gEmailMittente = QStringLiteral("mario.rossi@formazione.example");
        righe();
    }
    static void esegui(const QString& sql, const QVariantList& valori = {}) { DE().CorsiDB.exec(sql, valori); }

    // The figures of the three courses (total duration, training hours, split) made to follow from
    // their inputs, and the hours and delegation texts that the course card shows only with a value
    // stored as it stores them (0, the empty text), for the tests that need the completeness check
    // to pass: it refuses a course whose figures disagree or that the card cannot open. The golden
    // file is written from the rows as they stand before.
    // - 1/0001: 12,50 × 400 × 12 + 150,00 × 600 × 14 = 1.320.000,00, split 80/20;
    // - 1/0002: 300 hours; design costs of 3,00 in place of the negative amount, which the check
    //   refuses: 7,25 × 300 × 15 + 0,10 × 300 × 15 + 3,00 = 33.078,00, split 90/0/10;
    // - 1001/0001: 8,00 × 100 × 10 + 80,00 × 120 × 10 + 150,75 = 104.150,75, split 100.
    static void figureCoerenti()
    {
        esegui(QStringLiteral("UPDATE CorsiProp SET ParamOre = 400, Param70 = 1056000, Param71 = 264000 "
                              "WHERE NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0001'"));
        esegui(QStringLiteral("UPDATE CorsiProp SET TotOreIter = 300, OreStage = 0, OreFI = 0, ParamProgettazione = 3, "
                              "Param70 = 29770.2, Param71 = 0, Param72 = 3307.8, DelegaDescrizione = '', "
                              "DelegaMotivazioni = '' WHERE NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0002'"));
        esegui(QStringLiteral("UPDATE CorsiProp SET ParamOre = 100, Param70 = 104150.75, DelegaDescrizione = '', "
                              "DelegaMotivazioni = '' WHERE NumDoma = 812 AND SedeInteressata = 1001 AND Corso = '0001'"));
    }

    // The name of the file these rows give, and its bytes as written by hand (created 2024-03-05,
    // sender mario.rossi@formazione.example).
    static QString NomeFileAtteso() { return QStringLiteral("QUORVA_XY_812.A57"); }
    static QByteArray FileAtteso()
    {
        QFile f(QStringLiteral(QUORVA_SOURCE_DIR "/tests/transmission/golden/QUORVA_XY_812.A57"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // An application printed by an earlier version with characters that Windows-1252 lacks:
    // "Łódź Consulting" as the name of partner 99887766554 (course 1001/0001) and "BANCA ALPINA Ω"
    // as the account holder. The file it must give is the sample's with each such character as
    // one '?', as the code page gives it; the box that tells them names both fields.
    static void caratteriSenzaCodice()
    {
        esegui(QStringLiteral("UPDATE CorsiPartner SET Denominazione = ? WHERE NumDoma = 812 AND CodFiscale = ?"),
               {QStringLiteral("\u0141\u00F3d\u017A Consulting"), QStringLiteral("99887766554")});
        esegui(QStringLiteral("UPDATE Domande SET ContIntCC = ? WHERE NumDoma = 812"),
               {QStringLiteral("BANCA ALPINA \u03A9")});
    }
    static QByteArray FileConSostituti()
    {
        QByteArray file = FileAtteso();
        file.replace("#Sprachschule M\xFCller#", "#?\xF3"
                                                 "d? Consulting#");
        file.replace("#Societ\xE0 Formazione#,#20240305#", "#BANCA ALPINA ?#,#20240305#");
        return file;
    }
    static QString AvvisoSostituti()
    {
        return QStringLiteral("La domanda è stampata in forma definitiva e non può più essere modificata, ma alcuni dati "
                              "contengono caratteri che il file di trasmissione non può contenere: il file riporta la "
                              "domanda così com'è, con \"?\" al posto di ciascuno di questi caratteri.\r\n"
                              "\r\n- Nella Scheda Operatore, il campo INTESTATARIO DEL CONTO: \"\u03A9\""
                              "\r\n- Nella Scheda Partner, per il partner 99887766554 del corso 0001 della sede A 57 - "
                              "1001, il campo DENOMINAZIONE: \"\u0141\", \"\u017A\"");
    }
    // The application's printed mark as stored (the sample's is set).
    static void impostaStampata(bool stampata)
    {
        esegui(QStringLiteral("UPDATE Domande SET DomandaStampata = ? WHERE NumDoma = 812"), {stampata ? 1 : 0});
    }

private:
    static QVariant null() { return QVariant(); }

    static void corso(const QVariantList& valori)
    {
        esegui(QStringLiteral(
                   "INSERT INTO CorsiProp (Guid, GrupOpe, Operatore, SedeInteressata, Corso, NumDoma, CompoResp, "
                   "DesQualif, CodAsse, CodMisura, CodAzione, CodDest, CodScol, CodSetto, CodComp, CodOra, CodCert, "
                   "NumAll, TotOreIter, OreFF, OreStage, OreFI, ParamA1, ParamC1, ParamOre, ParamTA1, ParamTC1, "
                   "ParamTOre, ParamProgettazione, Param70, Param71, Param72, Param73, Param74, Param70P, Param71P, "
                   "Param72P, Param73P, Param74P, Partner, Delega, DelegaDescrizione, DelegaMotivazioni) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               valori);
    }

    static void righe()
    {
        esegui(QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES (?, ?, ?, ?), (?, ?, ?, ?)"),
               {QStringLiteral("001"), QStringLiteral("XY"), QStringLiteral("PROVINCIA DI PROVA"), QStringLiteral("00"),
                QStringLiteral("002"), QStringLiteral("VC"), QStringLiteral("VERCELLI"), QStringLiteral("01")});

        esegui(QStringLiteral(
                   "INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, TipoOper, CodFisc, "
                   "LegNome, LegComNasc, LegProvNasc, LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, CodCCIAA, "
                   "AnnoCCIAA, AttEcono, PartitaIVA, Corrispondenza, ContABI, ContDesBanca, ContCAB, ContAge, "
                   "ContIndirAge, ContNumCC, ContIntCC, ContCIN, ContIBAN, Mod1, Mod2, Mod3, Mod4, DomandaStampata, "
                   "TipoRapporto) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?, ?, ?)"),
               {812, QStringLiteral("A"), 57, QStringLiteral("001"), 1,
                QStringLiteral("Società Formazione Città S.r.l."), QStringLiteral("EF"), QStringLiteral("01234567890"),
                QStringLiteral("Niccolò Bianchi"), QStringLiteral("FORLÌ"), QStringLiteral("FC"), QStringLiteral("5"),
                QStringLiteral("3"), QStringLiteral("1960"), QStringLiteral("XY"), QStringLiteral("123456"),
                QStringLiteral("1998"), null(), QStringLiteral("01234567890"), 1, QStringLiteral("05428"),
                QStringLiteral("Banca dell'Euro €"), QStringLiteral("11101"), QStringLiteral("00042"), null(),
                QStringLiteral("000012345678"), QStringLiteral("Società Formazione"), QStringLiteral("X"),
                QStringLiteral("IT60X0542811101000000123456"), 2, 0, 1, 0, 1, QStringLiteral("NO")});
        esegui(QStringLiteral(
                   "INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, AttEcono, "
                   "Corrispondenza, TipoRapporto) VALUES (900, 'B', 301, '002', 1, 'ALTRA DOMANDA', 5, 1, 'AA')"));

        const QString sede = QStringLiteral(
            "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
            "CodComune, Cap, CodBacino, Indirizzo, Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, Email, "
            "Riferimento) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        esegui(sede, {812, 1, QStringLiteral("A"), 57, QStringLiteral("SL"), QStringLiteral("Sede legale Città"),
                      QStringLiteral("001272"), QStringLiteral("10100"), 3, QStringLiteral("Via Roma, 1 #interno 2"),
                      QStringLiteral("011"), QStringLiteral("5551234"), QStringLiteral("011"), null(), null(), null(),
                      QStringLiteral("info@formazione.example"), QStringLiteral("Mario Rossi")});
        esegui(sede, {812, 2, QStringLiteral("A"), 57, QStringLiteral("UL"), QStringLiteral("Sede senza corsi"),
                      QStringLiteral("001272"), QStringLiteral("10100"), 3, QStringLiteral("Via Po 9"),
                      QStringLiteral("011"), QStringLiteral("5559999"), null(), null(), null(), null(), null(), null()});
        esegui(sede, {812, 1001, QStringLiteral("A"), 57, QStringLiteral("UO"),
                      QStringLiteral("Aula presso Centro Sportivo"), QStringLiteral("001090"), QStringLiteral("10099"),
                      null(), QStringLiteral("Corso Francia 3"), QStringLiteral("011"), null(), QStringLiteral("011"),
                      QStringLiteral("0115550000"), null(), null(), null(), null()});
        esegui(sede, {900, 1, QStringLiteral("B"), 301, QStringLiteral("SL"), QStringLiteral("ALTRA SEDE"),
                      QStringLiteral("002158"), QStringLiteral("13100"), 7, QStringLiteral("VIA ALTRA 1"), null(), null(),
                      null(), null(), null(), null(), null(), null()});

        corso({QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), QStringLiteral("A"), 57, 1, QStringLiteral("0001"), 812,
               null(), QStringLiteral("Tecnico della ristorazione, cucina e sala"), QStringLiteral("B"),
               QStringLiteral("B1"), QStringLiteral("01"), 4, 2, 15, 3, 1, QStringLiteral("QU"), 12, 600, 400, 200, 0,
               12.5, 12, 600, 150.0, 14, 600, 0.0, 1000.0, 250.5, 0.0, 0.0, 0.0, 80, 20, 0, 0, 0, QStringLiteral("S"),
               QStringLiteral("S"), QStringLiteral("Docenza di cucina\r\nesterna"),
               QStringLiteral("Competenze\r\nspecialistiche\rnon presenti")});
        corso({QStringLiteral("11111111111111111111111111111111"), QStringLiteral("A"), 57, 1, QStringLiteral("0002"), 812,
               null(), QStringLiteral("Addetto all'accoglienza turistica"), QStringLiteral("B"), QStringLiteral("B1"),
               QStringLiteral("02"), null(), 1, 15, null(), 2, QStringLiteral("QU"), 15, null(), 300, null(), null(),
               7.25, 15, 300, 0.1, 15, 300, -3.0, 999.99, 0.01, 100.0, 0.0, 0.0, 90, 0, 10, 0, 0, QStringLiteral("N"),
               QStringLiteral("N"), QString(), QString()});
        corso({QStringLiteral("22222222222222222222222222222222"), QStringLiteral("A"), 57, 1001, QStringLiteral("0001"),
               812, 1, QStringLiteral("Corso di lingua tedesca – livello B1 › B2"), QStringLiteral("C"),
               QStringLiteral("C2"), QStringLiteral("03"), 6, 3, 20, 1, 3, QStringLiteral("AT"), 10, 120, 100, 20, 0,
               8.0, 10, 120, 80.0, 10, 120, 150.75, 900.0, 0.0, 0.0, 0.0, 0.0, 100, 0, 0, 0, 0, QStringLiteral("S"),
               QString(""), QString(), QString()});
        corso({QStringLiteral("33333333333333333333333333333333"), QStringLiteral("B"), 301, 1, QStringLiteral("0001"),
               900, null(), QStringLiteral("CORSO DI UN'ALTRA DOMANDA"), QStringLiteral("B"), QStringLiteral("B1"),
               QStringLiteral("01"), 1, 1, 1, 1, 1, QStringLiteral("QU"), 10, 100, 100, 0, 0, 1.0, 10, 100, 1.0, 10,
               100, 0.0, 10.0, 0.0, 0.0, 0.0, 0.0, 100, 0, 0, 0, 0, QStringLiteral("S"), QStringLiteral("S"),
               QStringLiteral("ALTRA"), QStringLiteral("ALTRA")});

        const QString partner = QStringLiteral(
            "INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale, Denominazione, "
            "AttivitaSvolta) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        esegui(partner, {812, QStringLiteral("A"), 57, 1, QStringLiteral("0001"), QStringLiteral("BNCLRA80A41H501X"),
                         QStringLiteral("Laura Bianchi"),
                         QStringLiteral("Docenza\r\nTutoraggio\r\nValutazione finale, budget 1.500 €")});
        esegui(partner, {812, QStringLiteral("A"), 57, 1, QStringLiteral("0001"), QStringLiteral("01234560011"),
                         QStringLiteral("Cooperativa Società Nuova"), null()});
        esegui(partner, {812, QStringLiteral("A"), 57, 1001, QStringLiteral("0001"), QStringLiteral("99887766554"),
                         QStringLiteral("Sprachschule Müller"), QStringLiteral("Lezioni di conversazione")});
        esegui(partner, {900, QStringLiteral("B"), 301, 1, QStringLiteral("0001"), QStringLiteral("00000000000"),
                         QStringLiteral("ALTRO PARTNER"), QStringLiteral("ALTRO")});

        const QString voce = QStringLiteral(
            "INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
            "SottoVoceSpesa, Selezionato) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        esegui(voce, {812, QStringLiteral("A"), 57, 1, QStringLiteral("0001"), QStringLiteral("B4"), QStringLiteral("3"), 1});
        esegui(voce, {812, QStringLiteral("A"), 57, 1, QStringLiteral("0001"), QStringLiteral("B2"), QStringLiteral("2"), 0});
        esegui(voce, {812, QStringLiteral("A"), 57, 1, QStringLiteral("0001"), QStringLiteral("B2"), QStringLiteral("10"), 1});
        esegui(voce, {812, QStringLiteral("A"), 57, 1, QStringLiteral("0001"), QStringLiteral("B2"), QStringLiteral("1"), 1});
        esegui(voce, {812, QStringLiteral("A"), 57, 1, QStringLiteral("0002"), QStringLiteral("B2"), QStringLiteral("1"), 0});
        esegui(voce, {900, QStringLiteral("B"), 301, 1, QStringLiteral("0001"), QStringLiteral("B2"), QStringLiteral("1"), 1});

        const QString ats = QStringLiteral(
            "INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) VALUES (?, ?, ?, ?, ?)");
        esegui(ats, {812, QStringLiteral("B"), 301, 0, 12});
        esegui(ats, {812, QStringLiteral("A"), 57, 1, 0});
        esegui(ats, {812, QStringLiteral("A"), 9, 0, 0});
        esegui(ats, {900, QStringLiteral("B"), 301, 1, 0});
    }
};
