/*
 * Defines the storage and starting value of the state that the windows share, and the one routine
 * that restores those values. The variables are plain globals with no change notice, so a reader
 * sees whatever was assigned last. Each starting value stands twice, at its definition and in
 * AzzeraGlobali, and the two must stay equal.
 */
#include "core/Globali.h"

QString gPercorsoApp;
QString gDatabase;
QString gNFileDB;
QString gTipoInstallazione;
QString gVersione;
QString gFileHelp;
QString gCredenziali;
QString gServerBase;
bool gPrimaInstallazione = false;
bool gCaricamentoIniziale = false;

qint32 gNumDoma = 0;
QString gGrupOpe;
// Starts as "0" and not empty, so a test for no operator compares with "0"; isEmpty() would be
// false here.
QString gOperatore = QStringLiteral("0");
QString gDenominazioneOp;
qint16 gDomanda = 0;
QString gProv;
QString gDesProv;
bool gDomandaStampata = false;
platform::Filter gFiltroOperatore;

QString gSedeInteressata;
QString gDesSedeInteressata;
platform::Filter gFiltroSede;
QString gCorso;
platform::Filter gFiltroCorso;
QString gCorsoScelto;
QString gCompoScelto;
QString gGrupOpeCompo;
QString gOperatoreCompo;
QString gFormChiamante;
QString gCodComuneScelto;
QString gComuneScelto;
QString gSigProvScelta;
QString gCapScelto;
QString gCodStatoScelto;
QString gStatoScelto;
bool gNuovoNumeroOttenuto = false;
QString gSedeScelta;
bool gSedeSceltaOk = false;
QString gCompoResp;
bool gCompoRespConfermato = false;

QString gCodFiscalePartner;

QString gTesto;
int gTestoSelStart = 0;
QString gTestoTitolo;
int gTestoMaxRighe = 0;
QString gTestoModo;
bool gTestoDigitato = false;

QString gTipoStampa;
QString gModoStampa;
bool gStampaDefinitiva = false;

bool gEmailValida = false;

QString gEmailMittente;
QString gNomeFileTrasm;
QString gCorpoInvio;

std::array<QString, 51> gCampiRiga;

bool gOptSottolinea = false;
bool gOptAumenta = false;
// The one flag that starts true, so a reset that set all flags to false would change the starting
// state.
bool gOptCambia = true;

// A variable added above needs its line here too, or its value carries over from one test to the
// next.
void AzzeraGlobali()
{
    // clear() leaves a QString null as well as empty, just as its default construction does.
    gPercorsoApp.clear(); gDatabase.clear(); gNFileDB.clear(); gTipoInstallazione.clear();
    gVersione.clear(); gFileHelp.clear(); gCredenziali.clear(); gServerBase.clear();
    gPrimaInstallazione = false; gCaricamentoIniziale = false;
    gNumDoma = 0; gGrupOpe.clear(); gOperatore = QStringLiteral("0"); gDenominazioneOp.clear();
    gDomanda = 0; gProv.clear(); gDesProv.clear(); gDomandaStampata = false;
    // Assigned apart from gGrupOpe, gOperatore and gNumDoma: resetting those three does not touch
    // this filter.
    gFiltroOperatore = {};
    gSedeInteressata.clear(); gDesSedeInteressata.clear(); gFiltroSede = {}; gCorso.clear();
    gFiltroCorso = {}; gCorsoScelto.clear(); gCompoScelto.clear(); gGrupOpeCompo.clear();
    gOperatoreCompo.clear(); gFormChiamante.clear(); gCodComuneScelto.clear(); gComuneScelto.clear();
    gSigProvScelta.clear(); gCapScelto.clear(); gCodStatoScelto.clear(); gStatoScelto.clear();
    gNuovoNumeroOttenuto = false;
    gSedeScelta.clear(); gSedeSceltaOk = false; gCompoResp.clear(); gCompoRespConfermato = false;
    gCodFiscalePartner.clear();
    gTesto.clear(); gTestoSelStart = 0; gTestoTitolo.clear(); gTestoMaxRighe = 0; gTestoModo.clear();
    gTestoDigitato = false;
    gTipoStampa.clear(); gModoStampa.clear(); gStampaDefinitiva = false;
    gEmailValida = false;
    gEmailMittente.clear(); gNomeFileTrasm.clear(); gCorpoInvio.clear();
    // The array keeps its 51 slots and only their texts go, so index 50 stays valid after a reset.
    gCampiRiga.fill(QString());
    gOptSottolinea = false; gOptAumenta = false; gOptCambia = true;
}
