// The course rows of a site: codes, storing, deleting, the navigation look-ups.

#include "courses/AmbienteCorsi.h"

#include "courses/ArchivioCorsi.h"
#include "courses/ListeCorso.h"
#include "courses/MassimaliAzione.h"
#include "platform/Database.h"
#include "platform/Errore.h"
#include "courses/NuovoGuid.h"

#include "support/OtherWorkstation.h"

#include "platform/MessageBox.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <atomic>
#include <thread>

namespace {

using ArchivioCorsi::Sede;
namespace Msg = platform::Msg;

class ArchivioCorsiTest : public AmbienteCorsi {
protected:
    Sede sede1{5, QStringLiteral("A"), 12, 1};

    static void corso(int numDoma, int sede, const QString& codice)
    {
        esegui(QStringLiteral("INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma) "
                              "VALUES ('A', 12, ?, ?, ?)"),
               {sede, codice, numDoma});
    }

    ValoriFinestra colonne() const
    {
        return {{QStringLiteral("DesQualif"), QStringLiteral("NUOVO")}, {QStringLiteral("NumAll"), 10}};
    }

    // A new course stored as the card stores one, through the store step: what was stored, or no
    // value when nothing was (the store's outcome in esito).
    static std::optional<ArchivioCorsi::CorsoInserito> inserisci(platform::Database& db, const Sede& sede,
                                                                 const QString& guid, const ValoriFinestra& colonne,
                                                                 EsitoAggiornamento* esito = nullptr)
    {
        ArchivioCorsi::CorsoInserito inserito;
        Salvataggio s;
        s.numDoma = sede.numDoma;
        s.righe.append(ArchivioCorsi::RigaNuova(sede, guid, colonne, inserito));
        const EsitoAggiornamento fine = SalvaRighe(db, std::move(s), {}).esito;
        if (esito)
            *esito = fine;
        return fine == EsitoAggiornamento::Salvato ? std::optional(inserito) : std::nullopt;
    }

    // The code of the course stored.
    static std::optional<QString> codice(const std::optional<ArchivioCorsi::CorsoInserito>& inserito)
    {
        return inserito ? std::optional<QString>(inserito->corso) : std::nullopt;
    }
};

struct CasoCodice {
    const char* nome;
    QStringList esistenti;
    std::optional<QString> atteso;
};

// Catches a next code that reuses gaps, is counted from other sites or applications, is compared
// as a number of the wrong width or as text ("9" above "0010"), or wraps past 9999 into a
// five-character code.
TEST_F(ArchivioCorsiTest, NextCodeOfTheSite)
{
    const CasoCodice casi[] = {
        {"primo", {}, QStringLiteral("0001")},
        {"dopo 0009", {QStringLiteral("0009")}, QStringLiteral("0010")},
        {"dopo 0099", {QStringLiteral("0099")}, QStringLiteral("0100")},
        {"dopo 0999", {QStringLiteral("0999")}, QStringLiteral("1000")},
        {"buchi non riusati", {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0005")}, QStringLiteral("0006")},
        {"codice senza zeri", {QStringLiteral("9"), QStringLiteral("0010")}, QStringLiteral("0011")},
        {"9998", {QStringLiteral("9998")}, QStringLiteral("9999")},
        {"9999 occupato", {QStringLiteral("0001"), QStringLiteral("9999")}, std::nullopt},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM CorsiProp"));
        // Other sites and applications hold higher codes that must not count.
        corso(5, 2, QStringLiteral("0500"));
        corso(6, 1, QStringLiteral("0700"));
        for (const QString& codice : c.esistenti)
            corso(5, 1, codice);
        EXPECT_EQ(ArchivioCorsi::ProgrCorso(DE().CorsiDB, sede1), c.atteso);
    }
}

// Catches an insert that leaves its code or Guid out, keeps a partial row when the site has no
// code left (or reports it otherwise than as a key already stored), or does not give a deleted
// highest code again.
TEST_F(ArchivioCorsiTest, InsertUnderTheNextCode)
{
    const auto primo = codice(inserisci(DE().CorsiDB, sede1, QStringLiteral("ABC"), colonne()));
    ASSERT_EQ(primo, QStringLiteral("0001"));
    EXPECT_EQ(riga(QStringLiteral("SELECT Guid, Corso, DesQualif, NumAll, GrupOpe, Operatore, SedeInteressata, NumDoma "
                                  "FROM CorsiProp")),
              "Guid=ABC|Corso=0001|DesQualif=NUOVO|NumAll=10|GrupOpe=A|Operatore=12|SedeInteressata=1|NumDoma=5");
    EXPECT_EQ(codice(inserisci(DE().CorsiDB, sede1, QStringLiteral("DEF"), colonne())), QStringLiteral("0002"));
    ArchivioCorsi::Elimina(DE().CorsiDB, sede1, QStringLiteral("0002"));
    EXPECT_EQ(codice(inserisci(DE().CorsiDB, sede1, QStringLiteral("GHI"), colonne())), QStringLiteral("0002"));

    corso(5, 1, QStringLiteral("9999"));
    EsitoAggiornamento esito = EsitoAggiornamento::Salvato;
    EXPECT_EQ(codice(inserisci(DE().CorsiDB, sede1, QStringLiteral("JKL"), colonne(), &esito)), std::nullopt);
    EXPECT_EQ(esito, EsitoAggiornamento::GiaPresente);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 3);
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
}

// Catches two workstations adding a course to one site at the same moment both computing the
// same code: the second must wait for the first and take the next code, not fail on the key.
TEST_F(ArchivioCorsiTest, TwoConnectionsInsertIntoOneSite)
{
    platform::Database altra;
    altra.open(folder->databasePath(), platform::Database::Mode::Shared);
    altra.begin();   // the first workstation is half-way through its insert
    altra.exec(QStringLiteral("INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma) "
                              "VALUES ('A', 12, 1, '0001', 5)"));

    std::optional<QString> codiceSeconda;
    QString errore;
    std::atomic<bool> finito{false};
    const QString percorso = folder->databasePath();
    std::thread seconda([&] {
        try {
            platform::Database db;
            db.open(percorso, platform::Database::Mode::Shared);
            codiceSeconda = codice(inserisci(db, Sede{5, QStringLiteral("A"), 12, 1}, QStringLiteral("G2"), {}));
            db.close();
        } catch (const Errore& e) {
            errore = e.descrizione();
        }
        finito = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(finito.load());   // waiting for the first workstation's write lock
    altra.commit();
    seconda.join();
    altra.close();
    EXPECT_TRUE(errore.isEmpty()) << errore.toStdString();
    EXPECT_EQ(codiceSeconda, QStringLiteral("0002"));
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(Corso) FROM (SELECT Corso FROM CorsiProp ORDER BY Corso)")).toString(),
              "0001,0002");
}

// Catches a deletion that leaves the course's partner, sub-item or yearly rows behind (a later
// course taking the same code would inherit them) or touches another course's rows.
TEST_F(ArchivioCorsiTest, DeleteTakesTheChildRows)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    for (const char* c : {"0001", "0002"}) {
        esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, ?, 'CF1', 'PARTNER', 'ATTIVITA')"),
               {QLatin1String(c)});
        esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, ?, 'a', '1', 1)"), {QLatin1String(c)});
        esegui(QStringLiteral("INSERT INTO CorsiPropSpese VALUES (5, 1, ?, 1)"), {QLatin1String(c)});
    }
    ArchivioCorsi::Elimina(DE().CorsiDB, sede1, QStringLiteral("0002"));
    for (const char* tabella : {"CorsiProp", "CorsiPartner", "CorsiSottoVociSpesa", "CorsiPropSpese"}) {
        SCOPED_TRACE(tabella);
        EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(Corso) FROM ") + QLatin1String(tabella)).toString(), "0001");
    }
    EXPECT_TRUE(ArchivioCorsi::EsistonoPartner(DE().CorsiDB, sede1, QStringLiteral("0001")));
    EXPECT_TRUE(ArchivioCorsi::EsistonoVociDelegate(DE().CorsiDB, sede1, QStringLiteral("0001")));
    EXPECT_FALSE(ArchivioCorsi::EsistonoPartner(DE().CorsiDB, sede1, QStringLiteral("0002")));
    esegui(QStringLiteral("UPDATE CorsiSottoVociSpesa SET Selezionato = 0"));
    EXPECT_FALSE(ArchivioCorsi::EsistonoVociDelegate(DE().CorsiDB, sede1, QStringLiteral("0001")));
}

// Through the card's own store (the question, the groups, the figures made whole). Catches an
// update that reports success for a course deleted at another workstation, writes a column over
// another workstation's change to it without the question, or misses a value read because the saved
// query spells its name otherwise.
TEST_F(ArchivioCorsiTest, UpdateOfACourseChangedOrDeletedElsewhere)
{
    corsoValido(QStringLiteral("0001"));
    const CopiaLetta letta{{QStringLiteral("desqualif"), QStringLiteral("CORSO")}, {QStringLiteral("numall"), 15}};
    const ValoriMostrati mostrati = Mostrati({{QStringLiteral("DesQualif"), QStringLiteral("CORSO")}, {QStringLiteral("NumAll"), 15}});
    // The store shows the row again after each store that went through or was taken back.
    int mostrata = 0;
    const MostraSalvato mostra = [&mostrata] { ++mostrata; };
    ArchivioCorsi::AnniNulli anniNulli;
    const auto salvataggio = [this, &letta, &mostrati, &anniNulli](const QString& corso) {
        Salvataggio s;
        s.numDoma = sede1.numDoma;
        s.righe.append(ArchivioCorsi::RigaDaSalvare(sede1, corso, letta, mostrati, colonne(), anniNulli));
        return s;
    };
    esegui(QStringLiteral("UPDATE CorsiProp SET NumAll = 14"));
    boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::No, QStringLiteral("Accesso concorrente"));
    EXPECT_EQ(SalvaRighe(DE().CorsiDB, salvataggio(QStringLiteral("0001")), mostra).esito, EsitoAggiornamento::Ricaricato);
    EXPECT_EQ(mostrata, 1);
    EXPECT_EQ(riga(QStringLiteral("SELECT DesQualif, NumAll FROM CorsiProp")), "DesQualif=CORSO|NumAll=14");
    boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::Yes, QStringLiteral("Accesso concorrente"));
    EXPECT_EQ(SalvaRighe(DE().CorsiDB, salvataggio(QStringLiteral("0001")), mostra).esito, EsitoAggiornamento::Salvato);
    EXPECT_EQ(mostrata, 2);
    EXPECT_EQ(riga(QStringLiteral("SELECT DesQualif, NumAll FROM CorsiProp")), "DesQualif=NUOVO|NumAll=10");
    const EsitoSalvataggio assente = SalvaRighe(DE().CorsiDB, salvataggio(QStringLiteral("0002")), mostra);
    EXPECT_EQ(assente.esito, EsitoAggiornamento::Cancellata);
    EXPECT_EQ(assente.cancellata, 0);
    EXPECT_EQ(mostrata, 2);
    EXPECT_EQ(boxes->pending(), 0);
}

// Catches a course stored into an application, or a site, that another workstation deleted, or
// the deletion told as the other's.
TEST_F(ArchivioCorsiTest, NoCourseWithoutItsApplicationAndSite)
{
    EXPECT_TRUE(ArchivioCorsi::SedePresente(DE().CorsiDB, sede1));
    esegui(QStringLiteral("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"));
    EXPECT_FALSE(ArchivioCorsi::SedePresente(DE().CorsiDB, sede1));
    EsitoAggiornamento esito = EsitoAggiornamento::Salvato;
    EXPECT_EQ(inserisci(DE().CorsiDB, sede1, QStringLiteral("ABC"), colonne(), &esito), std::nullopt);
    EXPECT_EQ(esito, EsitoAggiornamento::ProprietariaCancellata);
    esegui(QStringLiteral("DELETE FROM Domande"));
    boxes->expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione"), Msg::Ok,
                  QStringLiteral("Accesso concorrente"));
    EXPECT_EQ(inserisci(DE().CorsiDB, sede1, QStringLiteral("ABC"), colonne(), &esito), std::nullopt);
    EXPECT_EQ(esito, EsitoAggiornamento::DomandaCancellata);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 0);
}

// Catches first and last taken from another site or in another order than the card's, and the
// start years not giving "0" for a missing reference row or taking a Null year for one.
TEST_F(ArchivioCorsiTest, LookUps)
{
    EXPECT_EQ(ArchivioCorsi::ContaCorsi(DE().CorsiDB, sede1), 0);
    EXPECT_EQ(ArchivioCorsi::PrimoCorso(DE().CorsiDB, sede1), "");
    corsoValido(QStringLiteral("0003"));
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0009"), 2);
    EXPECT_EQ(ArchivioCorsi::ContaCorsi(DE().CorsiDB, sede1), 2);
    EXPECT_EQ(ArchivioCorsi::PrimoCorso(DE().CorsiDB, sede1), "0001");
    EXPECT_EQ(ArchivioCorsi::UltimoCorso(DE().CorsiDB, sede1), "0003");
    EXPECT_EQ(ArchivioCorsi::AnnoSettore(DE().CorsiDB, 5), "2009");
    EXPECT_EQ(ArchivioCorsi::AnnoSettore(DE().CorsiDB, 77), "0");
    EXPECT_EQ(ArchivioCorsi::AnnoComparto(DE().CorsiDB, 5, 12), "2010");
    EXPECT_EQ(ArchivioCorsi::AnnoComparto(DE().CorsiDB, 5, 1), "0");
    esegui(QStringLiteral("UPDATE Settore SET AnnoInizioValSett = NULL WHERE CodSetto = 5"));
    EXPECT_EQ(ArchivioCorsi::AnnoSettore(DE().CorsiDB, 5), std::nullopt);
}

// The navigation look-ups read CorsiProp alone, the card's rows come through QryCorsi: catches a
// count, a first or a last course other than the view's. The view joins each course to reference
// rows and to its site's row by their whole keys, with outer joins: a course whose codes no row
// holds, or are Null, or spelt in another case, or a number stored as text, and one whose site has
// no row, are each given once. Courses of another site, application or operator are not counted.
TEST_F(ArchivioCorsiTest, LookUpsAgreeWithTheView)
{
    const QString colonne = QStringLiteral("INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma, "
                                           "CodAsse, CodMisura, CodAzione, CodDest, CodScol, CodSetto, CodComp, CodOra, "
                                           "CodCert) VALUES ");
    corsoValido(QStringLiteral("0003"));
    esegui(colonne + QStringLiteral("('A', 12, 1, '0002', 5, 'Z', '9', '99', 77, 77, 77, 77, 77, '77')"));
    esegui(colonne + QStringLiteral("('A', 12, 1, '0007', 5, 'a', '1', '01', 3, 3, 1, 2, 1, '02')"));
    corso(5, 1, QStringLiteral("0005"));
    esegui(colonne + QStringLiteral("('A', 12, 1, 'x010', 5, 'b', '1', '01', 1, 1, 5, 12, 2, ' 1')"));
    corso(5, 7, QStringLiteral("0001"));
    corso(5, 7, QStringLiteral("0004"));
    corso(5, 1001, QStringLiteral("0001"));
    corso(6, 1, QStringLiteral("0001"));
    esegui(QStringLiteral("INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma) "
                          "VALUES ('A', 13, 1, '0009', 5)"));
    ASSERT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 7"))
                  .toInt(),
              0);

    const Sede sedi[] = {sede1, {5, QStringLiteral("A"), 12, 7}, {5, QStringLiteral("A"), 12, 1001},
                         {6, QStringLiteral("A"), 12, 1}, {5, QStringLiteral("A"), 13, 1}, {5, QStringLiteral("A"), 12, 2}};
    for (const Sede& s : sedi) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(s.numDoma).arg(s.operatore).arg(s.sedeInteressata).toStdString());
        const QVariantList sito{s.numDoma, s.sedeInteressata};
        const QVariantList chiave{s.numDoma, s.sedeInteressata, s.grupOpe, s.operatore};
        const QString vista = QStringLiteral("FROM QryCorsi WHERE NumDoma = ? AND SedeInteressata = ?");
        const QString operatore = QStringLiteral(" AND GrupOpe = ? AND Operatore = ?");
        EXPECT_EQ(ArchivioCorsi::ContaCorsi(DE().CorsiDB, s), valore(QStringLiteral("SELECT COUNT(*) ") + vista, sito).toInt());
        EXPECT_EQ(ArchivioCorsi::PrimoCorso(DE().CorsiDB, s),
                  valore(QStringLiteral("SELECT Corso ") + vista + operatore + QStringLiteral(" ORDER BY Corso LIMIT 1"), chiave)
                      .toString());
        EXPECT_EQ(ArchivioCorsi::UltimoCorso(DE().CorsiDB, s),
                  valore(QStringLiteral("SELECT Corso ") + vista + operatore
                             + QStringLiteral(" ORDER BY Corso DESC LIMIT 1"),
                         chiave)
                      .toString());
    }
    EXPECT_EQ(ArchivioCorsi::ContaCorsi(DE().CorsiDB, sede1), 6);
    EXPECT_EQ(ArchivioCorsi::PrimoCorso(DE().CorsiDB, sede1), "0002");
    EXPECT_EQ(ArchivioCorsi::UltimoCorso(DE().CorsiDB, sede1), "x010");
}

// The start years of a course as a store writes them, and what it reports.
struct CasoAnni {
    const char* nome;
    const char* codici;        // the SET list of the stored sector and compartment
    const char* riferimento;   // a change to the reference tables, or ""
    const char* anni;          // the stored years afterwards: "sector|compartment"
    bool settoreNullo;
    bool compartoNullo;
};

// Catches start years taken from anything but the codes the row holds once stored (the inserted
// course's, or the row as the store left it), a missing reference row stored otherwise than as
// "0", and a year held as Null stored otherwise than as "" or left untold.
TEST_F(ArchivioCorsiTest, StartYearsFollowTheStoredCodes)
{
    const CasoAnni casi[] = {
        {"sector and compartment", "CodSetto = 5, CodComp = 12", "", "2009|2010", false, false},
        {"compartment of another sector", "CodSetto = 5, CodComp = 2", "", "2009|0", false, false},
        {"no codes", "CodSetto = NULL, CodComp = NULL", "", "0|0", false, false},
        {"sector's year Null", "CodSetto = 5, CodComp = 12", "UPDATE Settore SET AnnoInizioValSett = NULL WHERE CodSetto = 5",
         "|2010", true, false},
        {"compartment's year Null", "CodSetto = 1, CodComp = 2",
         "UPDATE Comparto SET AnnoInizioValComp = NULL WHERE CodSetto = 1 AND CodComp = 2", "2007|", false, true},
    };
    const QString anni = QStringLiteral("SELECT AnnoInizioValSett || '|' || AnnoInizioValComp FROM CorsiProp WHERE Corso = ?");
    for (const CasoAnni& c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM CorsiProp"));
        esegui(QStringLiteral("UPDATE Settore SET AnnoInizioValSett = CASE CodSetto WHEN 1 THEN '2007' ELSE '2009' END"));
        esegui(QStringLiteral("UPDATE Comparto SET AnnoInizioValComp = CASE CodComp WHEN 1 THEN '2007' WHEN 2 THEN '2008' "
                              "ELSE '2010' END"));
        if (*c.riferimento)
            esegui(QString::fromUtf8(c.riferimento));
        // A course stored with another sector and its years, then moved to the codes of the case.
        corsoValido(QStringLiteral("0001"));
        esegui(QStringLiteral("UPDATE CorsiProp SET ") + QString::fromUtf8(c.codici));
        const ArchivioCorsi::AnniNulli memorizzato = ArchivioCorsi::CompletaAnni(DE().CorsiDB, sede1, QStringLiteral("0001"));
        EXPECT_EQ(valore(anni, {QStringLiteral("0001")}).toString(), QString::fromUtf8(c.anni));
        EXPECT_EQ(memorizzato.settore, c.settoreNullo);
        EXPECT_EQ(memorizzato.comparto, c.compartoNullo);

        // A new course with those codes, years given or not: the same years.
        ValoriFinestra nuovo = colonne();
        QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT CodSetto, CodComp FROM CorsiProp WHERE Corso = '0001'"));
        ASSERT_TRUE(q.next());
        nuovo.append({QStringLiteral("CodSetto"), q.value(0)});
        nuovo.append({QStringLiteral("CodComp"), q.value(1)});
        nuovo.append({QStringLiteral("AnnoInizioValSett"), QStringLiteral("1999")});
        const auto inserito = inserisci(DE().CorsiDB, sede1, QStringLiteral("G"), nuovo);
        ASSERT_TRUE(inserito);
        EXPECT_EQ(valore(anni, {inserito->corso}).toString(), QString::fromUtf8(c.anni));
        EXPECT_EQ(inserito->anniNulli.settore, c.settoreNullo);
        EXPECT_EQ(inserito->anniNulli.comparto, c.compartoNullo);
    }
}

// Catches codes pasted into the statements instead of bound: a code holding a quote would break
// the statement or widen it to other rows.
TEST_F(ArchivioCorsiTest, CodesAreBoundValues)
{
    esegui(QStringLiteral("INSERT INTO Asse VALUES ('X''1', 'ASSE CON APICE')"));
    esegui(QStringLiteral("INSERT INTO Misura VALUES ('X''1', '1', 'MISURA CON APICE')"));
    esegui(QStringLiteral("INSERT INTO AzioneMassimaliSpesa VALUES ('X''1', '1', '01', 2, 7, 9.99, 7, NULL, NULL, NULL)"));
    EXPECT_EQ(ListeCorso::Misure(DE().CorsiDB, QStringLiteral("X'1")), QStringList({"", "1  MISURA CON APICE"}));
    EXPECT_EQ(ListeCorso::Misure(DE().CorsiDB, QStringLiteral("' OR '1'='1")), QStringList({""}));
    EXPECT_EQ(MassimaliAzione::ParametroA1(DE().CorsiDB, QStringLiteral("X'1.1.01"), MassimaliAzione::SpesaFormazione), 999);
    EXPECT_EQ(MassimaliAzione::AllieviMassimi(DE().CorsiDB, QStringLiteral("x'1.1.01"), MassimaliAzione::SpesaFormazione), 7);
    EXPECT_EQ(MassimaliAzione::ParametroA1(DE().CorsiDB, QStringLiteral("' OR ''='"), MassimaliAzione::SpesaFormazione),
              std::nullopt);
}

// Catches identifiers with braces, hyphens or lower case, fields written in the wrong byte order,
// and two courses given the same identifier.
TEST(NuovoGuidTest, TextFormAndUniqueness)
{
    EXPECT_EQ(CreaGuid(QUuid(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"))), "0A1B2C3D4E5F60718293A4B5C6D7E8F9");
    EXPECT_EQ(CreaGuid(QUuid(0x0000ABCD, 0xF00D, 0x0001, 5, 0, 0, 0, 0, 0, 0, 0xFF)), "0000ABCDF00D000105000000000000FF");
    EXPECT_EQ(CreaGuid(QUuid()), "");
    QSet<QString> visti;
    const QRegularExpression forma(QStringLiteral("^[0-9A-F]{32}$"));
    for (int i = 0; i < 100; ++i) {
        const QString g = NuovoGuid();
        EXPECT_TRUE(forma.match(g).hasMatch()) << g.toStdString();
        visti.insert(g);
    }
    EXPECT_EQ(visti.size(), 100);
}

} // namespace
