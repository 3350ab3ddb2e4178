// Every line of a window that names the current application's operator ("Operatore selezionato",
// "Domanda selezionata"), built as the program builds it once another workstation's registry
// update has renamed the operator in the application's row, as the update does for every
// application it refreshes: the line shows the name the row stores, not the one loaded with the
// context when the application was chosen.

#include "application/AmbienteSezione1.h"

#include "application/FrmSedeLeg.h"
#include "application/frmComposizioneATS.h"
#include "application/frmRiepDomanda.h"
#include "printing/StBozza.h"
#include "sites/Componen.h"
#include "transmission/Invia.h"
#include "transmission/Trasmis.h"

#include "support/HoldAtStatement.h"
#include "support/SecondConnection.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace {

namespace Msg = platform::Msg;

template <class Finestra>
std::unique_ptr<QWidget> apri()
{
    return std::make_unique<Finestra>(nullptr);
}

class RigheContestoTest : public AmbienteSezione1 {};

// Every window with an operator's line, and that line.
const struct {
    const char* finestra;
    std::function<std::unique_ptr<QWidget>()> apri;
    const char* etichetta;
    bool letturaPropria;   // its load reads its own data under its trap, the name with them
} righe[] = {
    {"frmComposizioneATS (the association grid)", apri<frmComposizioneATS>, "lblDenOpePres", false},
    {"StBozza (the draft print)", apri<StBozza>, "lblDenOpePres", false},
    {"Invia", apri<Invia>, "lblDenOpePres", false},
    {"Trasmis", apri<Trasmis>, "lblDenOpePres", false},
    {"Componen", apri<Componen>, "lblDenOpePres", true},
    {"FrmSedeLeg", apri<FrmSedeLeg>, "lblDenOpe", true},
    {"frmRiepDomanda", apri<frmRiepDomanda>, "lblDenOpe", true},
};

QString rigaOperatore(const QWidget& finestra, const char* etichetta)
{
    const auto* l = finestra.findChild<QLabel*>(QString::fromLatin1(etichetta));
    return l ? l->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(etichetta));
}

// Catches a window whose operator line keeps the name of the context after the application's row
// was renamed elsewhere (it changed only when the application was chosen again), and one that
// names the operator from the registry's row instead of the application's.
TEST_F(RigheContestoTest, TheOperatorsLineShowsTheStoredName)
{
    for (const auto& riga : righe) {
        SCOPED_TRACE(riga.finestra);
        esegui(QStringLiteral("UPDATE Domande SET DenominazioneOp = 'OPERATORE UNO' WHERE NumDoma = 5"));
        gDenominazioneOp = QStringLiteral("OPERATORE UNO");
        // The registry keeps another name: the line is the application's.
        memorizzaAltrove({{QStringLiteral("UPDATE Domande SET DenominazioneOp = ? WHERE NumDoma = 5"),
                           {QStringLiteral("OPERATORE UNO RINOMINATO")}},
                          {QStringLiteral("UPDATE CorsiOper SET Denominazione = ? WHERE GrupOpe = 'A' AND Operatore = 12"),
                           {QStringLiteral("NOME DEL REGISTRO")}}});
        const std::unique_ptr<QWidget> finestra = riga.apri();
        EXPECT_EQ(rigaOperatore(*finestra, riga.etichetta), QStringLiteral("OPERATORE UNO RINOMINATO"));
    }
}

// Another workstation's long write takes the file at the moment a window's load reads the
// operator's name. Catches a window that reads the name apart from its own data, with a wait of its
// own whose failure goes untold (the user waited for the file twice, and the window named the
// operator as the context had it): the read fails inside the load's own step, the load's one box
// comes, and its Riprova, the file free, shows the name the row stores.
TEST_F(RigheContestoTest, TheLoadReadsTheNameInItsOwnStep)
{
    for (const auto& riga : righe) {
        if (!riga.letturaPropria)
            continue;
        SCOPED_TRACE(riga.finestra);
        esegui(QStringLiteral("UPDATE Domande SET DenominazioneOp = 'OPERATORE UNO' WHERE NumDoma = 5"));
        gDenominazioneOp = QStringLiteral("OPERATORE UNO");
        memorizzaAltrove({{QStringLiteral("UPDATE Domande SET DenominazioneOp = ? WHERE NumDoma = 5"),
                           {QStringLiteral("OPERATORE UNO RINOMINATO")}}});
        ShortStoreWait breve(DE().CorsiDB);
        HoldAtStatement presa(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next, QStringLiteral("IFNULL(DenominazioneOp"));
        boxes->expect(QStringLiteral("Si è verificato un errore imprevisto"), Msg::Retry).whenShown([&presa] {
            presa.release();
        });
        const std::unique_ptr<QWidget> finestra = riga.apri();
        EXPECT_TRUE(presa.taken()) << qPrintable(presa.error());
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(rigaOperatore(*finestra, riga.etichetta), QStringLiteral("OPERATORE UNO RINOMINATO"));
    }
}

} // namespace
