// The store of section 1 without its window: the application row and the operator's master row,
// their snapshot, one Salva of both and the rows put back.

#include "AmbienteSezione1.h"

#include "application/ArchivioOperatore.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"

#include "support/SecondConnection.h"

#include <QMap>

#include <vector>

namespace Msg = platform::Msg;

namespace {

const QString kAccesso = QStringLiteral("Accesso concorrente");

class ArchivioOperatoreTest : public AmbienteSezione1 {
protected:
    void SetUp() override
    {
        AmbienteSezione1::SetUp();
        esegui(QStringLiteral("UPDATE CorsiOper SET ContDesBanca = 'BANCA', ContABI = '01234'"));
    }

    static CopiaLetta domandaLetta()
    {
        return LeggiCopia(DE().CorsiDB, QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {5});
    }

    // The operator block as the window gives it, from the application row as read (a Null shown
    // as an empty box), with the legal representative typed over it.
    static ArchivioOperatore::Valori blocco(const CopiaLetta& letta, const QString& legNome)
    {
        ArchivioOperatore::Valori v;
        for (const char* colonna : {"GrupOpe", "Operatore", "DenominazioneOp", "TipoOper", "CodFisc", "Corrispondenza",
                                    "LegNome", "LegComNasc", "LegProvNasc", "LegGGNasc", "LegMMNasc", "LegAAAANasc",
                                    "ContABI", "ContCAB", "ContCIN", "ContDesBanca", "ContAge", "ContIndirAge",
                                    "ContNumCC", "ContIntCC", "ProvCCIAA", "CodCCIAA", "AnnoCCIAA", "AttEcono"}) {
            const QVariant letto = letta.value(QString::fromLatin1(colonna).toLower());
            v.append({QString::fromLatin1(colonna), letto.isNull() ? QVariant(QStringLiteral("")) : letto});
        }
        for (auto& [colonna, valore] : v) {
            if (colonna == QLatin1String("LegNome"))
                valore = legNome;
        }
        return v;
    }

    // The snapshot as the window takes it once it showed the rows: the application row as read,
    // the master row read with it, and what the window's boxes gave: the operator block as read
    // (a Null as an empty box) and the application row's own columns given.
    static void prendi(ArchivioOperatore& archivio, const ArchivioOperatore::Valori& altre = {})
    {
        const CopiaLetta letta = domandaLetta();
        archivio.prendi(letta, archivio.leggiMaster(),
                        Mostrati(blocco(letta, letta.value(QStringLiteral("legnome")).toString()) + altre));
    }

    // Every column of the operator's row of the table, by name; empty when there is none.
    QMap<QString, QString> colonne(const QString& tabella)
    {
        QMap<QString, QString> valori;
        const QString testo = riga(QStringLiteral("SELECT * FROM %1 WHERE GrupOpe = 'A' AND Operatore = 12").arg(tabella));
        if (testo == QLatin1String("<nessuna riga>"))
            return valori;
        for (const QString& parte : testo.split(QLatin1Char('|'))) {
            const qsizetype uguale = parte.indexOf(QLatin1Char('='));
            valori.insert(parte.left(uguale), parte.mid(uguale + 1));
        }
        return valori;
    }

    static QString testo(const QMap<QString, QString>& valori)
    {
        QStringList parti;
        for (auto it = valori.cbegin(); it != valori.cend(); ++it)
            parti << it.key() + QLatin1Char('=') + it.value();
        return parti.join(QLatin1Char('|'));
    }

    int mostrata = 0;
    MostraSalvato mostra = [this] { ++mostrata; };
};

// Catches a Salva that writes what the window did not change over the other workstation's data
// (in either row), a master row that keeps its own value where the window shows and stores
// another (an empty ABI box: both rows take the empty text, as at one workstation), the name of
// the operator under the application row's name in the master row; and a store that moves the
// snapshot by itself, which only the window's showing does.
TEST_F(ArchivioOperatoreTest, StoresTheChangeInBothRowsUnderTheirNames)
{
    ArchivioOperatore archivio(DE().CorsiDB, 5, QStringLiteral("A"), 12);
    prendi(archivio, {{QStringLiteral("ATIATS"), QStringLiteral("N")}, {QStringLiteral("ContIBAN"), QStringLiteral("IT00X")}});
    const CopiaLetta letta = archivio.domanda();
    const CopiaLetta masterLetto = archivio.master();
    ASSERT_EQ(masterLetto.value(QStringLiteral("partitaiva")).toString(), "12345678901");
    esegui(QStringLiteral("UPDATE Domande SET Mod2 = 9, ContIBAN = 'IT77Z' WHERE NumDoma = 5"));
    esegui(QStringLiteral("UPDATE CorsiOper SET PartitaIVA = '99999999999', ContDesBanca = 'ALTRA BANCA'"));
    ArchivioOperatore::Valori valori = blocco(letta, QStringLiteral("VERDI LUCA"));
    for (auto& [colonna, valore] : valori) {
        if (colonna == QLatin1String("DenominazioneOp"))
            valore = QStringLiteral("OPERATORE NUOVO");
    }
    const ArchivioOperatore::Valori altre{{QStringLiteral("ATIATS"), QStringLiteral("S")},
                                          {QStringLiteral("ContIBAN"), QStringLiteral("IT00X")}};
    EXPECT_EQ(archivio.salva(valori, altre, RiprovaAggiornamento(), mostra).esito, EsitoAggiornamento::Salvato);
    EXPECT_EQ(mostrata, 1);
    EXPECT_EQ(riga(QStringLiteral("SELECT DenominazioneOp, LegNome, ATIATS, ContIBAN, Mod2, ContDesBanca FROM Domande")),
              "DenominazioneOp=OPERATORE NUOVO|LegNome=VERDI LUCA|ATIATS=S|ContIBAN=IT77Z|Mod2=9|ContDesBanca=");
    EXPECT_EQ(riga(QStringLiteral("SELECT Denominazione, LegNome, PartitaIVA, ContDesBanca, ContABI FROM CorsiOper")),
              "Denominazione=OPERATORE NUOVO|LegNome=VERDI LUCA|PartitaIVA=99999999999|ContDesBanca=ALTRA BANCA|"
              "ContABI=");
    EXPECT_EQ(archivio.domanda(), letta);
    EXPECT_EQ(archivio.master(), masterLetto);
}

// Catches a read of the master row that fails and gives an empty row (no master row) instead of
// its error: the window would take that as its snapshot, and its next Salva would put the master
// row back over the one stored.
TEST_F(ArchivioOperatoreTest, AFailedReadOfTheMasterRowIsThrown)
{
    ArchivioOperatore archivio(DE().CorsiDB, 5, QStringLiteral("A"), 12);
    SecondConnection lunga(gDatabase, SecondConnection::Hold::Exclusive);
    ASSERT_TRUE(lunga.held()) << qPrintable(lunga.error());
    ShortStoreWait breve(DE().CorsiDB);
    EXPECT_THROW(archivio.leggiMaster(), Errore);
}

// A row of the Salva deleted at another workstation after the read.
struct CasoAssente {
    const char* name;
    const char* tabella;   // the row deleted
    const char* box;       // the box that comes: the question to put it back, or the notice
    int risposta;
    EsitoAggiornamento esito;
    bool reinserita;
    // Afterwards, each row: "modificata" (the row as before the delete, the edit over it and, in
    // the application row, the window's values over its Nulls: what a Salva stores at one
    // workstation), "com'era" (as before), "assente".
    const char* domanda;
    const char* master;
};
void PrintTo(const CasoAssente& c, std::ostream* os)
{
    *os << c.name;
}

class ArchivioOperatoreAssente : public ArchivioOperatoreTest, public ::testing::WithParamInterface<CasoAssente> {};

// Catches a row put back with only the columns the window stores (those it does not show lost:
// the application's counts and relation, the operator's VAT number), a master row left out that
// stops the application row's store, and the application row, deleted with the application,
// offered back (a bare application with none of its sites and courses) or storing anything.
TEST_P(ArchivioOperatoreAssente, PutBackWholeOrTheWindowsRoad)
{
    const CasoAssente& caso = GetParam();
    ArchivioOperatore archivio(DE().CorsiDB, 5, QStringLiteral("A"), 12);
    prendi(archivio);
    const QMap<QString, QString> domandaPrima = colonne(QStringLiteral("Domande"));
    const QMap<QString, QString> masterPrima = colonne(QStringLiteral("CorsiOper"));
    esegui(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(caso.tabella)));
    boxes->expect(QString::fromUtf8(caso.box), caso.risposta, kAccesso);
    if (caso.reinserita)
        boxes->expect(QStringLiteral("Operatore reinserito."), Msg::Ok, kAccesso);
    const ArchivioOperatore::Valori valori = blocco(archivio.domanda(), QStringLiteral("VERDI LUCA"));
    const EsitoSalvataggio esito = archivio.salva(valori, {}, RiprovaAggiornamento(), mostra);
    EXPECT_EQ(esito.esito, caso.esito);
    EXPECT_EQ(esito.reinserita, caso.reinserita);
    EXPECT_EQ(mostrata, caso.esito == EsitoAggiornamento::Salvato ? 1 : 0);
    // Modified, each row holds the window's values of the block: the master row under its names.
    const auto atteso = [&valori](QMap<QString, QString> prima, const char* dopo, bool domanda) {
        if (QLatin1String(dopo) == QLatin1String("assente"))
            return testo({});
        if (QLatin1String(dopo) == QLatin1String("modificata")) {
            for (const auto& [colonna, valore] : valori)
                prima[domanda ? colonna : ArchivioOperatore::ColonnaMaster(colonna)] = valore.toString();
        }
        return testo(prima);
    };
    EXPECT_EQ(testo(colonne(QStringLiteral("Domande"))), atteso(domandaPrima, caso.domanda, true));
    EXPECT_EQ(testo(colonne(QStringLiteral("CorsiOper"))), atteso(masterPrima, caso.master, false));
}

INSTANTIATE_TEST_SUITE_P(
    Righe, ArchivioOperatoreAssente,
    ::testing::Values(CasoAssente{"ApplicationDeleted", "Domande", "La domanda è stata cancellata da un'altra postazione",
                                  Msg::Ok, EsitoAggiornamento::DomandaCancellata, false, "assente", "com'era"},
                      CasoAssente{"MasterPutBack", "CorsiOper", "Reinserire il record?", Msg::Yes,
                                  EsitoAggiornamento::Salvato, true, "modificata", "modificata"},
                      CasoAssente{"MasterLeftOut", "CorsiOper", "Reinserire il record?", Msg::No,
                                  EsitoAggiornamento::Salvato, false, "modificata", "assente"}),
    [](const auto& info) { return std::string(info.param.name); });

// Catches a master row that the window found missing put back with its key and the changed
// columns alone, or without the VAT number that no box shows: it comes back with the application
// row's whole operator block as stored.
TEST_F(ArchivioOperatoreTest, AMasterRowMissingWhenReadComesBackFromTheApplication)
{
    esegui(QStringLiteral("DELETE FROM CorsiOper"));
    ArchivioOperatore archivio(DE().CorsiDB, 5, QStringLiteral("A"), 12);
    prendi(archivio);
    ASSERT_TRUE(archivio.master().isEmpty());
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, kAccesso);
    boxes->expect(QStringLiteral("Operatore reinserito."), Msg::Ok, kAccesso);
    EXPECT_EQ(archivio.salva(blocco(archivio.domanda(), QStringLiteral("VERDI LUCA")), {}, RiprovaAggiornamento(), mostra)
                  .esito,
              EsitoAggiornamento::Salvato);
    EXPECT_EQ(riga(QStringLiteral("SELECT * FROM CorsiOper")),
              "GrupOpe=A|Operatore=12|Denominazione=OPERATORE UNO|TipoOper=01|CodFisc=CF00012|LegNome=VERDI LUCA|"
              "LegComNasc=ALBA|LegProvNasc=AA|LegGGNasc=01|LegMMNasc=02|LegAAAANasc=1960|ProvCCIAA=AA|CodCCIAA=1234567|"
              "AnnoCCIAA=1990|AttEcono=10|PartitaIVA=12345678901|Corrispondenza=1|ContABI=|ContDesBanca=|ContCAB=|ContAge=|"
              "ContIndirAge=|ContNumCC=|ContIntCC=|ContCIN=");
}

} // namespace
