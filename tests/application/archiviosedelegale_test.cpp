// The rows of the legal seat without its window: the seat read together, and one Salva of the
// application's site row and the registry's component against that snapshot.

#include "AmbienteSezione1.h"

#include "application/ArchivioSedeLegale.h"
#include "core/SalvaRighe.h"
#include "core/Campi.h"
#include "platform/MessageBox.h"

#include "support/OtherWorkstation.h"

#include <utility>
#include <vector>

namespace {

using ArchivioSedeLegale::Sede;
namespace Msg = platform::Msg;

const char* const kSito = "SELECT * FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1";
const char* const kComponente = "SELECT * FROM CorsiCompo WHERE GrupOpe = 'A' AND Operatore = 12 AND Componente = 1";

class ArchivioSedeLegaleTest : public AmbienteSezione1 {
protected:
    void SetUp() override
    {
        AmbienteSezione1::SetUp();
        // Both rows hold columns that no window of the seat shows.
        esegui(QStringLiteral("UPDATE CorsiSediInteressate SET CodBacino = 7, Pref = '06', PrefFax = '07', "
                              "DataAccreditamento = '01/02/2003', MA_nCert = 'MA1' WHERE NumDoma = 5 AND SedeInteressata = 1"));
        esegui(QStringLiteral("UPDATE CorsiCompo SET CodBacino = 8, Pref = '016', PrefFax = '017', "
                              "DataAccreditamento = '04/05/2006', SU_Data = '07/08/2009' WHERE Componente = 1"));
    }

    // The values of the window's mapping as it shows what it read (the operator's name in the
    // name box, an empty text for a Null), with the telephone typed over them when one is given.
    static ArchivioSedeLegale::Valori valori(const ArchivioSedeLegale::Lettura& letta, const QString& tel = {})
    {
        ArchivioSedeLegale::Valori v{{QStringLiteral("GrupOpe"), QStringLiteral("A")}, {QStringLiteral("Operatore"), 12}};
        for (const char* colonna : {"Denominazione", "TipoCompo", "CodComune", "Cap", "Indirizzo", "Tel", "Fax",
                                    "StatoEstero", "CittaEstero", "Riferimento", "Email"}) {
            const QString nome = QString::fromLatin1(colonna);
            QString valore = TestoCampo(letta.sito.value(nome.toLower()));
            if (nome == QLatin1String("Denominazione"))
                valore = TestoCampo(letta.mostrata.value(QStringLiteral("corsioper.denominazione")));
            if (nome == QLatin1String("Tel") && !tel.isNull())
                valore = tel;
            v.append({nome, valore});
        }
        return v;
    }

    // The Salva of a window that showed the seat read and holds these values now.
    Salvataggio daSalvare(const ArchivioSedeLegale::Lettura& letta, const ArchivioSedeLegale::Valori& ora) const
    {
        return ArchivioSedeLegale::DaSalvare(sede, letta, Mostrati(valori(letta)), ora);
    }

    // The site row read with what a Salva of the telephone writes there: the telephone, the
    // operator's name that the window shows, an empty text for the Nulls it shows empty.
    static QString sitoSalvato(const QString& sitoPrima, const QString& tel)
    {
        return con(sitoPrima, {{QStringLiteral("Tel"), tel},
                               {QStringLiteral("Denominazione"), QStringLiteral("OPERATORE UNO")},
                               {QStringLiteral("StatoEstero"), QString()},
                               {QStringLiteral("CittaEstero"), QString()},
                               {QStringLiteral("Email"), QString()},
                               {QStringLiteral("Riferimento"), QString()}});
    }

    // The component read with what a Salva writes there: the seat's columns as the window holds
    // them, as into the site row (its key stays).
    static QString componenteSalvato(const QString& componentePrima, const ArchivioSedeLegale::Valori& ora)
    {
        QList<std::pair<QString, QString>> scritte;
        for (const auto& [colonna, valore] : ora) {
            if (colonna != QLatin1String("GrupOpe") && colonna != QLatin1String("Operatore"))
                scritte.append({colonna, valore.toString()});
        }
        return con(componentePrima, scritte);
    }

    Sede sede{5, QStringLiteral("A"), 12, 1};
    int mostrata = 0;
    MostraSalvato mostra = [this] { ++mostrata; };
};

// Catches a snapshot that leaves out the columns no box shows, reads the component by the wrong
// key, or loses the names of the shown query's joined columns (the operator's name, the
// municipality's) that the window shows.
TEST_F(ArchivioSedeLegaleTest, ReadsTheSeatAndItsRowsWhole)
{
    ArchivioSedeLegale::Lettura letta = ArchivioSedeLegale::Leggi(DE().CorsiDB, sede);
    EXPECT_EQ(letta.mostrata.value(QStringLiteral("corsioper.denominazione")).toString(), "OPERATORE UNO");
    EXPECT_EQ(letta.mostrata.value(QStringLiteral("qrycomuniprov.denominazione")).toString(), "ALBA");
    EXPECT_EQ(letta.mostrata.value(QStringLiteral("componente")).toInt(), 1);
    EXPECT_EQ(letta.sito.value(QStringLiteral("codbacino")).toInt(), 7);
    EXPECT_EQ(letta.sito.value(QStringLiteral("preffax")).toString(), "07");
    EXPECT_EQ(letta.componente.value(QStringLiteral("su_data")).toString(), "07/08/2009");
    EXPECT_EQ(letta.componente.value(QStringLiteral("pref")).toString(), "016");

    esegui(QStringLiteral("DELETE FROM CorsiCompo WHERE Componente = 1"));
    letta = ArchivioSedeLegale::Leggi(DE().CorsiDB, sede);
    EXPECT_TRUE(letta.componente.isEmpty());
    EXPECT_TRUE(letta.mostrata.value(QStringLiteral("componente")).isNull());
    EXPECT_FALSE(letta.sito.isEmpty());

    esegui(QStringLiteral("DELETE FROM CorsiSediInteressate WHERE SedeInteressata = 1"));
    letta = ArchivioSedeLegale::Leggi(DE().CorsiDB, sede);
    EXPECT_TRUE(letta.mostrata.isEmpty());
    EXPECT_TRUE(letta.sito.isEmpty());
}

// Catches a component that keeps the registry's own values of what the window shows and stores
// (its name, a fax, a contact person other than the application's): the operator's next
// application would take a seat the user never saw. At one workstation both rows take every value
// of the window, as the seat's store writes them: the operator's name and an empty text for an
// empty box.
TEST_F(ArchivioSedeLegaleTest, BothRowsTakeWhatTheWindowStores)
{
    esegui(QStringLiteral("UPDATE CorsiCompo SET Denominazione = 'SEDE LEGALE CITTA', Fax = '0644444', "
                          "Riferimento = 'SIG. BIANCHI' WHERE Componente = 1"));
    const QString sitoPrima = riga(QString::fromLatin1(kSito));
    const QString componentePrima = riga(QString::fromLatin1(kComponente));
    const ArchivioSedeLegale::Lettura letta = ArchivioSedeLegale::Leggi(DE().CorsiDB, sede);
    const ArchivioSedeLegale::Valori ora = valori(letta, QStringLiteral("0699999"));
    const Salvataggio s = daSalvare(letta, ora);
    EXPECT_EQ(SalvaRighe(DE().CorsiDB, s, mostra).esito, EsitoAggiornamento::Salvato);
    EXPECT_EQ(riga(QString::fromLatin1(kSito)), sitoSalvato(sitoPrima, QStringLiteral("0699999")));
    EXPECT_EQ(riga(QString::fromLatin1(kComponente)), componenteSalvato(componentePrima, ora));
    EXPECT_TRUE(riga(QString::fromLatin1(kComponente)).contains(QStringLiteral("Denominazione=OPERATORE UNO|")));
    EXPECT_EQ(mostrata, 1);
}

// Catches a column of the component that the user did not change, changed at another workstation
// after the read, overwritten with the window's value or brought to the question.
TEST_F(ArchivioSedeLegaleTest, AComponentColumnChangedElsewhereStays)
{
    const ArchivioSedeLegale::Lettura letta = ArchivioSedeLegale::Leggi(DE().CorsiDB, sede);
    const ArchivioSedeLegale::Valori ora = valori(letta, QStringLiteral("0699999"));
    const Salvataggio s = daSalvare(letta, ora);
    esegui(QStringLiteral("UPDATE CorsiCompo SET Denominazione = 'SEDE LEGALE CITTA', Fax = '0644444' "
                          "WHERE Componente = 1"));
    const QString componenteAltrove = riga(QString::fromLatin1(kComponente));
    EXPECT_EQ(SalvaRighe(DE().CorsiDB, s, mostra).esito, EsitoAggiornamento::Salvato);
    QList<std::pair<QString, QString>> attese;
    for (const auto& [colonna, valore] : ora) {
        if (colonna != QLatin1String("GrupOpe") && colonna != QLatin1String("Operatore") && colonna != QLatin1String("Fax")
            && colonna != QLatin1String("Denominazione"))
            attese.append({colonna, valore.toString()});
    }
    EXPECT_EQ(riga(QString::fromLatin1(kComponente)), con(componenteAltrove, attese));
}

struct CasoReinserimento {
    const char* name;
    std::vector<const char*> cancellate;   // deleted at another workstation after the read
};
void PrintTo(const CasoReinserimento& c, std::ostream* os)
{
    *os << c.name;
}

class ArchivioSedeReinserita : public ArchivioSedeLegaleTest, public ::testing::WithParamInterface<CasoReinserimento> {};

// Catches a row put back with only its key and the columns the window stores: the columns it
// does not show (the prefixes, the basin, the accreditation) came back Null; and a component put
// back with what the user did not change there.
TEST_P(ArchivioSedeReinserita, EveryColumnAsReadWithTheChange)
{
    const QString sitoPrima = riga(QString::fromLatin1(kSito));
    const QString componentePrima = riga(QString::fromLatin1(kComponente));
    const ArchivioSedeLegale::Lettura letta = ArchivioSedeLegale::Leggi(DE().CorsiDB, sede);
    const ArchivioSedeLegale::Valori ora = valori(letta, QStringLiteral("0699999"));
    Salvataggio s = daSalvare(letta, ora);
    for (const char* sql : GetParam().cancellate)
        esegui(QString::fromLatin1(sql));
    // One question for the Salva, whoever the rows deleted.
    boxes->expect(QStringLiteral("cancellato da un altro utente.\r\nReinserire il record?"), Msg::Yes,
                  QStringLiteral("Accesso concorrente"));
    boxes->expect(QStringLiteral("Sede Legale reinserita."), Msg::Ok, QStringLiteral("Accesso concorrente"));
    const EsitoSalvataggio esito = SalvaRighe(DE().CorsiDB, s, mostra);
    EXPECT_EQ(esito.esito, EsitoAggiornamento::Salvato);
    EXPECT_TRUE(esito.reinserita);
    EXPECT_EQ(riga(QString::fromLatin1(kSito)), sitoSalvato(sitoPrima, QStringLiteral("0699999")));
    EXPECT_EQ(riga(QString::fromLatin1(kComponente)), componenteSalvato(componentePrima, ora));
}

INSTANTIATE_TEST_SUITE_P(
    Righe, ArchivioSedeReinserita,
    ::testing::Values(
        CasoReinserimento{"Sito", {"DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"}},
        CasoReinserimento{"Componente", {"DELETE FROM CorsiCompo WHERE Componente = 1"}},
        CasoReinserimento{"Entrambe",
                          {"DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1",
                           "DELETE FROM CorsiCompo WHERE Componente = 1"}}),
    CaseName());

// Catches a component that the registry had lost when the window read the seat put back with its
// key and the changed telephone alone, instead of the seat as the window stores it.
TEST_F(ArchivioSedeLegaleTest, AComponentNeverReadIsPutBackAsTheSeatShown)
{
    esegui(QStringLiteral("DELETE FROM CorsiCompo WHERE Componente = 1"));
    const ArchivioSedeLegale::Lettura letta = ArchivioSedeLegale::Leggi(DE().CorsiDB, sede);
    Salvataggio s = daSalvare(letta, valori(letta, QStringLiteral("0699999")));
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"));
    boxes->expect(QStringLiteral("Sede Legale reinserita."), Msg::Ok, QStringLiteral("Accesso concorrente"));
    EXPECT_EQ(SalvaRighe(DE().CorsiDB, s, mostra).esito, EsitoAggiornamento::Salvato);
    EXPECT_EQ(riga(QStringLiteral("SELECT TipoCompo, Denominazione, CodComune, Cap, Indirizzo, Tel, Fax, Email, CodBacino "
                                  "FROM CorsiCompo WHERE GrupOpe = 'A' AND Operatore = 12 AND Componente = 1")),
              "TipoCompo=SL|Denominazione=OPERATORE UNO|CodComune=001001|Cap=00100|Indirizzo=VIA ROMA 1|"
              "Tel=0699999|Fax=0622222|Email=|CodBacino=<null>");
}

// Catches a component put back with the fax the window read beside a site row that keeps the fax
// another workstation stored there meanwhile (a column the user did not change): the registry, from
// which the operator's next applications start, would hold a seat never stored as a whole.
TEST_F(ArchivioSedeLegaleTest, AComponentPutBackHoldsWhatTheSiteRowStores)
{
    const ArchivioSedeLegale::Lettura letta = ArchivioSedeLegale::Leggi(DE().CorsiDB, sede);
    Salvataggio s = daSalvare(letta, valori(letta, QStringLiteral("0699999")));
    memorizzaAltrove({{QStringLiteral("UPDATE CorsiSediInteressate SET Fax = '0688888' WHERE NumDoma = 5 AND "
                                      "SedeInteressata = 1"),
                       {}},
                      {QStringLiteral("DELETE FROM CorsiCompo WHERE Componente = 1"), {}}});
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"));
    boxes->expect(QStringLiteral("Sede Legale reinserita."), Msg::Ok, QStringLiteral("Accesso concorrente"));
    EXPECT_EQ(SalvaRighe(DE().CorsiDB, s, mostra).esito, EsitoAggiornamento::Salvato);
    const QString colonne = QStringLiteral("Tel, Fax, Denominazione, Indirizzo");
    EXPECT_EQ(riga(QStringLiteral("SELECT %1 FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1").arg(colonne)),
              "Tel=0699999|Fax=0688888|Denominazione=OPERATORE UNO|Indirizzo=VIA ROMA 1");
    EXPECT_EQ(riga(QStringLiteral("SELECT %1 FROM CorsiCompo WHERE GrupOpe = 'A' AND Operatore = 12 AND Componente = 1")
                       .arg(colonne)),
              "Tel=0699999|Fax=0688888|Denominazione=OPERATORE UNO|Indirizzo=VIA ROMA 1");
}

// Catches a C.A.P. stored without a question beside a municipality that another workstation
// emptied meanwhile, in either row: the C.A.P. and the municipality are read together by the
// check, and are stored whole from one side.
TEST_F(ArchivioSedeLegaleTest, TheCapIsMatchedWithItsMunicipalityInBothRows)
{
    const std::pair<const char*, const char*> righe[] = {
        {"CorsiSediInteressate", "NumDoma = 5 AND SedeInteressata = 1"},
        {"CorsiCompo", "GrupOpe = 'A' AND Operatore = 12 AND Componente = 1"},
    };
    for (const auto& [tabella, dove] : righe) {
        SCOPED_TRACE(tabella);
        const QString sitoPrima = riga(QString::fromLatin1(kSito));
        const QString componentePrima = riga(QString::fromLatin1(kComponente));
        const ArchivioSedeLegale::Lettura letta = ArchivioSedeLegale::Leggi(DE().CorsiDB, sede);
        ArchivioSedeLegale::Valori v = valori(letta);
        for (auto& [colonna, valore] : v) {
            if (colonna == QLatin1String("Cap"))
                valore = QStringLiteral("12345");
        }
        const Salvataggio s = daSalvare(letta, v);
        esegui(QStringLiteral("UPDATE %1 SET CodComune = NULL WHERE %2").arg(QString::fromLatin1(tabella), QString::fromLatin1(dove)));
        const QString sitoAltrove = riga(QString::fromLatin1(kSito));
        const QString componenteAltrove = riga(QString::fromLatin1(kComponente));
        boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::No, QStringLiteral("Accesso concorrente"));
        EXPECT_EQ(SalvaRighe(DE().CorsiDB, s, mostra).esito, EsitoAggiornamento::Ricaricato);
        EXPECT_EQ(riga(QString::fromLatin1(kSito)), sitoAltrove);
        EXPECT_EQ(riga(QString::fromLatin1(kComponente)), componenteAltrove);
        EXPECT_EQ(boxes->pending(), 0);
        esegui(QStringLiteral("UPDATE %1 SET CodComune = '001001' WHERE %2").arg(QString::fromLatin1(tabella), QString::fromLatin1(dove)));
        EXPECT_EQ(riga(QString::fromLatin1(kSito)), sitoPrima);
        EXPECT_EQ(riga(QString::fromLatin1(kComponente)), componentePrima);
    }
}

} // namespace
