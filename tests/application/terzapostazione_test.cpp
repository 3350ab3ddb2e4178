// Three workstations on one row: a yes to the conflict question replaces what the user was asked
// about, not what a third workstation stored while the question was open.

#include "AmbienteSezione1.h"

#include "application/FrmSedeLeg.h"
#include "application/Operator.h"
#include "platform/MessageBox.h"

#include "support/OtherWorkstation.h"

#include <QLineEdit>

#include <functional>

namespace Msg = platform::Msg;

namespace {

// A window that changes one column of its row, which a second workstation changes too before the
// window stores it, and a third one again while the question is open.
struct CasoTerza {
    const char* name;
    const char* seconda;   // the second workstation's change
    const char* terza;     // the third's, while the question is open
    // Opens the window and changes the column; lets the second workstation store (seconda), then
    // stores; gives the value the window shows afterwards.
    std::function<QString(const std::function<void()>& seconda)> salva;
    const char* memorizzato;   // the column as stored afterwards (a SELECT)
    const char* atteso;        // ... and its value: the third's
};
void PrintTo(const CasoTerza& c, std::ostream* os) { *os << c.name; }

class TerzaPostazione : public AmbienteSezione1, public ::testing::WithParamInterface<CasoTerza> {};

// Catches a yes that stores by the key alone: the third workstation's value, stored after the
// question came, overwritten without a word.
TEST_P(TerzaPostazione, AYesReplacesOnlyWhatTheQuestionShowed)
{
    const CasoTerza& caso = GetParam();
    const QString terza = QString::fromUtf8(caso.terza);
    const platform::MessageBox::Handler script = platform::MessageBox::handler();
    bool terzaFatta = false;
    platform::MessageBox::setHandler([&](const QString& testo, int tasti, const QString& titolo) {
        if (!terzaFatta && testo.contains(QString::fromUtf8(kChangedElsewhere))) {
            terzaFatta = true;
            EXPECT_TRUE(otherWorkstation(gDatabase, {terza}));
        }
        return script(testo, tasti, titolo);
    });
    // Yes to the first question; the row changed again meanwhile, so it comes again: No keeps the
    // third workstation's value.
    boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::Yes, QStringLiteral("Accesso concorrente"));
    boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::No, QStringLiteral("Accesso concorrente"));
    const QString mostrato
        = caso.salva([&caso] { EXPECT_TRUE(otherWorkstation(gDatabase, {QString::fromUtf8(caso.seconda)})); });
    platform::MessageBox::setHandler(script);
    EXPECT_TRUE(terzaFatta);
    EXPECT_EQ(valore(QString::fromUtf8(caso.memorizzato)).toString(), QString::fromUtf8(caso.atteso));
    EXPECT_EQ(mostrato, QString::fromUtf8(caso.atteso));
}

INSTANTIATE_TEST_SUITE_P(
    Finestre, TerzaPostazione,
    ::testing::Values(
        CasoTerza{"Sezione1",
                  "UPDATE Domande SET LegNome = 'BIANCHI ADA' WHERE NumDoma = 5",
                  "UPDATE Domande SET LegNome = 'NERI ADA' WHERE NumDoma = 5",
                  [](const std::function<void()>& seconda) {
                      Operator w(nullptr);
                      w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
                      seconda();
                      EXPECT_FALSE(w.VerificaSalvaOperatore());
                      return w.txtLegNome->text();
                  },
                  "SELECT LegNome FROM Domande WHERE NumDoma = 5",
                  "NERI ADA"},
        CasoTerza{"SedeLegale",
                  "UPDATE CorsiSediInteressate SET Tel = '0600001' WHERE NumDoma = 5 AND SedeInteressata = 1",
                  "UPDATE CorsiSediInteressate SET Tel = '0600002' WHERE NumDoma = 5 AND SedeInteressata = 1",
                  [](const std::function<void()>& seconda) {
                      FrmSedeLeg w(nullptr);
                      w.txtTel->setText(QStringLiteral("0699999"));
                      seconda();
                      EXPECT_FALSE(w.VerificaSalvaSedeLegale());
                      return w.txtTel->text();
                  },
                  "SELECT Tel FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1",
                  "0600002"}),
    CaseName());

} // namespace
