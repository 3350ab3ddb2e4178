// The Salva of the site editor and of the summary through the store step: a refused commit and its
// Riprova or Annulla, a retry after the question's yes, a failed re-read, a site put back. Each
// Salva writes the same change in every row it stores (the site row and the registry's copy), and
// nothing the window did not change.

#include "AmbienteSedi.h"

#include "application/frmRiepDomanda.h"
#include "platform/MessageBox.h"
#include "sites/Componen.h"

#include "support/OtherWorkstation.h"
#include "support/SecondConnection.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <vector>

namespace Msg = platform::Msg;

namespace {

const QString kAccesso = QStringLiteral("Accesso concorrente");
const QString kRiprova = QStringLiteral("Scegliere riprova");

// A window of the table, open on its row, and what a test does to it.
struct Finestra {
    std::unique_ptr<QDialog> dialogo;
    std::function<void(const QString&)> digita;   // types into the box of the typed column
    std::function<QString()> mostrato;            // what that box shows
    std::function<bool()> nonModificata;          // the window counts as unchanged
    std::function<void()> salva;                  // its Salva command
};

// The site editor on the legal seat, or on the occasional site (its last row); casella is the box typed into.
Finestra sede(bool occasionale, QLineEdit* Componen::*casella)
{
    auto w = std::make_unique<Componen>(nullptr);
    if (occasionale)
        w->cmdLast_Click();
    Componen* c = w.get();
    return {std::move(w), [c, casella](const QString& t) { (c->*casella)->setText(t); },
            [c, casella] { return (c->*casella)->text(); }, [c] { return c->SedeNonModificata(); },
            [c] { c->cmdSalva_Click(); }};
}

Finestra riepilogo()
{
    auto w = std::make_unique<frmRiepDomanda>(nullptr);
    frmRiepDomanda* r = w.get();
    return {std::move(w), [r](const QString& t) { r->txtMod1->setText(t); }, [r] { return r->txtMod1->text(); },
            [r] { return r->RiepilogoNonModificato(); }, [r] { r->cmdConferma_Click(); }};
}

// A row of the Salva: the SELECT of the typed column, and of another column the window stores.
struct Riga {
    const char* digitata;
    const char* altra;
};

struct CasoFinestra {
    const char* name;
    std::function<Finestra()> apri;
    const char* digitato;                 // typed into the window
    std::vector<Riga> righe;              // every row of its Salva
    std::vector<const char*> altrove;     // another workstation changes both columns in every row
    const char* altroValore;              // ... and the other column to this
    bool chiudeAdAnnulla;                 // the window's road for Cancel closes it
};
void PrintTo(const CasoFinestra& c, std::ostream* os) { *os << c.name; }

class SalvataggioFinestra : public AmbienteSedi, public ::testing::WithParamInterface<CasoFinestra> {
protected:
    QString digitato() const { return QString::fromUtf8(GetParam().digitato); }
    // The case's window open on its row, with the value typed in.
    Finestra apri()
    {
        Finestra f = GetParam().apri();
        f.digita(digitato());
        return f;
    }
    // Each row's typed column, or other column, as stored.
    QStringList colonne(const char* Riga::*colonna)
    {
        QStringList v;
        for (const Riga& r : GetParam().righe)
            v << valore(QString::fromUtf8(r.*colonna)).toString();
        return v;
    }
    QStringList ovunque(const QString& v) const { return QStringList(static_cast<qsizetype>(GetParam().righe.size()), v); }
    // Another workstation stores the case's change into every row.
    bool altrovePrima()
    {
        QStringList sql;
        for (const char* s : GetParam().altrove)
            sql << QString::fromUtf8(s);
        return otherWorkstation(gDatabase, sql);
    }
    // The question, answered with risposta; while the user reads it a long write takes the file, so
    // that what the answer leads to can neither read nor write it until lunga lets go.
    void domandaMentreAltriScrivono(int risposta)
    {
        boxes->expect(QString::fromUtf8(kChangedElsewhere), risposta, kAccesso).whenShown(TakeHold(gDatabase, lunga));
    }
    std::unique_ptr<SecondConnection> lunga;
};

// Catches a Riprova after a refused commit that stores the edit in one row and not in the other,
// or in none while the window shows the row as unchanged (the first pass took it as stored).
TEST_P(SalvataggioFinestra, CommitRefusedThenRetry)
{
    Finestra f = apri();
    SecondConnection stampa(gDatabase, SecondConnection::Hold::Reading);
    ASSERT_TRUE(stampa.held()) << qPrintable(stampa.error());
    ShortStoreWait breve(DE().CorsiDB);
    boxes->expect(kRiprova, Msg::Retry, kAccesso).whenShown([&stampa] { stampa.release(); });
    f.salva();
    EXPECT_EQ(colonne(&Riga::digitata), ovunque(digitato()));
    EXPECT_EQ(f.mostrato(), digitato());
    EXPECT_TRUE(f.nonModificata());
}

// Catches an Annulla after a refused commit that leaves any row changed, or the window counted as
// unchanged over values that no row holds.
TEST_P(SalvataggioFinestra, CommitRefusedThenCancel)
{
    const QStringList prima = colonne(&Riga::digitata);
    Finestra f = apri();
    QSignalSpy chiusa(f.dialogo.get(), &QDialog::finished);
    SecondConnection stampa(gDatabase, SecondConnection::Hold::Reading);
    ASSERT_TRUE(stampa.held()) << qPrintable(stampa.error());
    ShortStoreWait breve(DE().CorsiDB);
    boxes->expect(kRiprova, Msg::Cancel, kAccesso);
    f.salva();
    stampa.release();
    EXPECT_EQ(colonne(&Riga::digitata), prima);
    EXPECT_EQ(chiusa.count(), GetParam().chiudeAdAnnulla ? 1 : 0);
    EXPECT_EQ(f.mostrato(), digitato());
    EXPECT_FALSE(f.nonModificata());
}

// Another workstation changed the typed column and another one; the pass after the question's yes
// fails and Riprova stores. Catches that pass writing the window's old value of the other column
// back over the other workstation's, in any row.
TEST_P(SalvataggioFinestra, RetryAfterYesKeepsTheOtherWorkstationsData)
{
    Finestra f = apri();
    ASSERT_TRUE(altrovePrima());
    ShortStoreWait breve(DE().CorsiDB);
    domandaMentreAltriScrivono(Msg::Yes);
    boxes->expect(kRiprova, Msg::Retry, kAccesso).whenShown([this] { lunga.reset(); });
    f.salva();
    EXPECT_EQ(colonne(&Riga::digitata), ovunque(digitato()));
    EXPECT_EQ(colonne(&Riga::altra), ovunque(QString::fromUtf8(GetParam().altroValore)));
    EXPECT_EQ(f.mostrato(), digitato());
    EXPECT_TRUE(f.nonModificata());
}

// The user takes the other workstation's values, and the window cannot read them: catches a
// window then counted as unchanged over its boxes, which no row holds, and a failed read put to
// the user as a failed store.
TEST_P(SalvataggioFinestra, FailedRereadLeavesTheWindowChanged)
{
    Finestra f = apri();
    ASSERT_TRUE(altrovePrima());
    const QStringList loro = colonne(&Riga::digitata);
    ShortStoreWait breve(DE().CorsiDB);
    domandaMentreAltriScrivono(Msg::No);
    boxes->expect(QStringLiteral("Non è stato possibile leggere i dati salvati dall'altra postazione"), Msg::Ok,
                  QStringLiteral("Lettura dei dati"));
    f.salva();
    lunga.reset();
    EXPECT_EQ(colonne(&Riga::digitata), loro);
    EXPECT_EQ(f.mostrato(), digitato());
    EXPECT_FALSE(f.nonModificata());
}

INSTANTIATE_TEST_SUITE_P(
    Finestre, SalvataggioFinestra,
    ::testing::Values(
        CasoFinestra{"sede", [] { return sede(false, &Componen::txtTel); }, "0612345",
                     {{"SELECT Tel FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1",
                       "SELECT Fax FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"},
                      {"SELECT Tel FROM CorsiCompo WHERE Componente = 1", "SELECT Fax FROM CorsiCompo WHERE Componente = 1"}},
                     {"UPDATE CorsiSediInteressate SET Tel = '0655555', Fax = '0656666' WHERE NumDoma = 5 AND "
                      "SedeInteressata = 1",
                      "UPDATE CorsiCompo SET Tel = '0655555', Fax = '0656666' WHERE Componente = 1"},
                     "0656666", true},
        CasoFinestra{"sede_occasionale", [] { return sede(true, &Componen::txtTel); }, "0612345",
                     {{"SELECT Tel FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1001",
                       "SELECT Fax FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1001"},
                      {"SELECT Tel FROM CorsiSediOcc WHERE SedeOcc = 1001", "SELECT Fax FROM CorsiSediOcc WHERE SedeOcc = 1001"}},
                     {"UPDATE CorsiSediInteressate SET Tel = '0677777', Fax = '0678888' WHERE NumDoma = 5 AND "
                      "SedeInteressata = 1001",
                      "UPDATE CorsiSediOcc SET Tel = '0677777', Fax = '0678888' WHERE SedeOcc = 1001"},
                     "0678888", true},
        CasoFinestra{"utilizzo_sede_occasionale", [] { return sede(true, &Componen::txtRiferimento); }, "NERI",
                     {{"SELECT Riferimento FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1001",
                       "SELECT Email FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1001"},
                      {"SELECT Riferimento FROM CorsiSediOccUtil WHERE Componente = 1",
                       "SELECT Email FROM CorsiSediOccUtil WHERE Componente = 1"}},
                     {"UPDATE CorsiSediInteressate SET Riferimento = 'GIALLI', Email = 'altra@esempio.it' WHERE "
                      "NumDoma = 5 AND SedeInteressata = 1001",
                      "UPDATE CorsiSediOccUtil SET Riferimento = 'GIALLI', Email = 'altra@esempio.it' WHERE Componente = 1"},
                     "altra@esempio.it", true},
        CasoFinestra{"riepilogo", riepilogo, "7",
                     {{"SELECT Mod1 FROM Domande WHERE NumDoma = 5", "SELECT Mod2 FROM Domande WHERE NumDoma = 5"}},
                     {"UPDATE Domande SET Mod1 = 5, Mod2 = 4 WHERE NumDoma = 5"},
                     "4", false}),
    CaseName());

class SedeLetta : public AmbienteSedi {};

struct CasoReinserimento {
    const char* name;
    bool primaDiMostrarla;   // deleted before the user moved onto the site (the rows still hold it)
};
void PrintTo(const CasoReinserimento& c, std::ostream* os) { *os << c.name; }

class Reinserimento : public SedeLetta, public ::testing::WithParamInterface<CasoReinserimento> {};

// Another workstation deleted the site, this window changed its telephone and puts it back. Catches
// a row put back without the columns the window does not show (basin, prefixes), a registry copy
// that does not take what the window stores (the reference person it shows), and a site deleted
// before it was shown that is shown empty and put back with its key and the boxes alone.
TEST_P(Reinserimento, APutBackHoldsEveryColumnAndTheCopyWhatTheWindowStores)
{
    esegui("UPDATE CorsiSediInteressate SET CodBacino = 7, Pref = '06', PrefFax = '07' WHERE NumDoma = 5 AND "
           "SedeInteressata = 1");
    // The rows as they are, with what the Salva writes: the telephone, the accreditation that
    // storing an own site empties, and what the window stores for the boxes it showed empty, the
    // empty text; the registry takes the same, the site's reference person that it shows too.
    esegui("CREATE TEMP TABLE SedeAttesa AS SELECT * FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1");
    esegui("UPDATE SedeAttesa SET Tel = '0612345', Email = '', DataAccreditamento = '', MA_nCert = '', MA_Data = '', "
           "MB_nCert = '', MB_Data = '', MC_nCert = '', MC_Data = '', TH_nCert = '', TH_Data = '', SM_nCert = '', "
           "SM_Data = '', LE_nCert = '', LE_Data = '', SU_nCert = '', SU_Data = '', MFO_nCert = '', MFO_Data = ''");
    esegui("CREATE TEMP TABLE CompoAtteso AS SELECT * FROM CorsiCompo WHERE Componente = 1");
    esegui("UPDATE CompoAtteso SET Tel = '0612345', Riferimento = 'ROSSI', DataAccreditamento = '', MA_nCert = '', "
           "MA_Data = '', MB_nCert = '', MB_Data = '', MC_nCert = '', MC_Data = '', TH_nCert = '', TH_Data = '', "
           "SM_nCert = '', SM_Data = '', LE_nCert = '', LE_Data = '', SU_nCert = '', SU_Data = '', MFO_nCert = '', "
           "MFO_Data = ''");
    Componen w(nullptr);
    const char* cancella = "DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1";
    if (GetParam().primaDiMostrarla) {
        w.cmdNext_Click();
        ASSERT_TRUE(otherWorkstation(gDatabase, {cancella}));
        w.cmdPrevious_Click();
        ASSERT_EQ(w.lblComponente->text(), "1");
        EXPECT_EQ(w.txtRiferimento->text(), "ROSSI");
    } else {
        ASSERT_TRUE(otherWorkstation(gDatabase, {cancella}));
    }
    w.txtTel->setText(QStringLiteral("0612345"));
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, kAccesso, Msg::YesNo + Msg::Exclamation);
    boxes->expect(QStringLiteral("Componente reinserito."), Msg::Ok, kAccesso);
    w.cmdSalva_Click();
    EXPECT_EQ(riga(QStringLiteral("SELECT * FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1")),
              riga(QStringLiteral("SELECT * FROM SedeAttesa")));
    EXPECT_EQ(riga(QStringLiteral("SELECT * FROM CorsiCompo WHERE Componente = 1")),
              riga(QStringLiteral("SELECT * FROM CompoAtteso")));
    EXPECT_EQ(w.txtTel->text(), "0612345");
    EXPECT_TRUE(w.SedeNonModificata());
}

INSTANTIATE_TEST_SUITE_P(Sede, Reinserimento,
                         ::testing::Values(CasoReinserimento{"mostrata", false}, CasoReinserimento{"da_mostrare", true}),
                         CaseName());

// Another workstation changed a site after the editor read its rows, before the user moved onto it.
// Catches a site shown as the rows were read while its store is matched on the row as stored: the
// move on would write the old telephone back over the other workstation's. The registry's
// component then takes the telephone the window showed and stored.
TEST_F(SedeLetta, ASiteChangedElsewhereIsShownAndKeptAsStored)
{
    Componen w(nullptr);
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE CorsiSediInteressate SET Tel = '0634567' WHERE NumDoma = 5 AND "
                                             "SedeInteressata = 2"}));
    w.cmdNext_Click();
    ASSERT_EQ(w.lblComponente->text(), "2");
    EXPECT_EQ(w.txtTel->text(), "0634567");
    EXPECT_TRUE(w.SedeNonModificata());
    w.cmdNext_Click();   // stores site 2 on the way, without checks
    EXPECT_EQ(valore(QStringLiteral("SELECT Tel FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 2")),
              QVariant(QStringLiteral("0634567")));
    EXPECT_EQ(valore(QStringLiteral("SELECT Tel FROM CorsiCompo WHERE Componente = 2")), QVariant(QStringLiteral("0634567")));
}

} // namespace
