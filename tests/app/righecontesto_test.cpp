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

#include <QLabel>

#include <functional>
#include <memory>

namespace {

template <class Finestra>
std::unique_ptr<QWidget> apri()
{
    return std::make_unique<Finestra>(nullptr);
}

class RigheContestoTest : public AmbienteSezione1 {};

// Catches a window whose operator line keeps the name of the context after the application's row
// was renamed elsewhere (it changed only when the application was chosen again), and one that
// names the operator from the registry's row instead of the application's.
TEST_F(RigheContestoTest, TheOperatorsLineShowsTheStoredName)
{
    const struct {
        const char* finestra;
        std::function<std::unique_ptr<QWidget>()> apri;
        const char* etichetta;
    } righe[] = {
        {"frmComposizioneATS (the association grid)", apri<frmComposizioneATS>, "lblDenOpePres"},
        {"StBozza (the draft print)", apri<StBozza>, "lblDenOpePres"},
        {"Invia", apri<Invia>, "lblDenOpePres"},
        {"Trasmis", apri<Trasmis>, "lblDenOpePres"},
        {"Componen", apri<Componen>, "lblDenOpePres"},
        {"FrmSedeLeg", apri<FrmSedeLeg>, "lblDenOpe"},
        {"frmRiepDomanda", apri<frmRiepDomanda>, "lblDenOpe"},
    };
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
        const auto* etichetta = finestra->findChild<QLabel*>(QString::fromLatin1(riga.etichetta));
        ASSERT_NE(etichetta, nullptr);
        EXPECT_EQ(etichetta->text(), QStringLiteral("OPERATORE UNO RINOMINATO"));
    }
}

} // namespace
