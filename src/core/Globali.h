#pragma once

// The program's shared state: the current-application context, the installation context and the
// slots through which pickers and windows hand their results to their callers. Every window reads
// these instead of asking the database again; windows keep no hidden globals of their own.

#include "platform/Filter.h"

#include <QString>
#include <array>

class clsFileINI;

// Installation context (set at start-up).
extern QString gPercorsoApp;         // program folder with a trailing separator
extern QString gDatabase;            // database path
extern QString gNFileDB;             // database file name
extern QString gTipoInstallazione;   // "StandAlone" or "Multiutenza"
extern QString gVersione;            // "SERVER" or "CLIENT"
extern QString gFileHelp;            // full path of the help index
extern QString gCredenziali;         // the unscrambled credential: in memory only, never shown
extern QString gServerBase;          // scheme and host of the server, for messages
extern bool gPrimaInstallazione;
extern bool gCaricamentoIniziale;

// Current-application context.
extern qint32 gNumDoma;              // 0 when none
extern QString gGrupOpe;
extern QString gOperatore;           // the operator code in decimal digits, "0" when none
extern QString gDenominazioneOp;
extern qint16 gDomanda;
extern QString gProv;
extern QString gDesProv;
extern bool gDomandaStampata;
// The condition on GrupOpe, Operatore and NumDoma that restricts a query to the current
// application; gFiltroOperatore.text() is its display form ("GrupOpe='A' AND Operatore=12 AND ...").
extern platform::Filter gFiltroOperatore;

// Picker results and hand-overs.
extern QString gSedeInteressata;
extern QString gDesSedeInteressata;
extern platform::Filter gFiltroSede;
extern QString gCorso;
extern platform::Filter gFiltroCorso;
extern QString gCorsoScelto;
extern QString gCompoScelto;
extern QString gGrupOpeCompo;
extern QString gOperatoreCompo;
extern QString gFormChiamante;
extern QString gCodComuneScelto;
extern QString gComuneScelto;
extern QString gSigProvScelta;
extern QString gCapScelto;
extern QString gCodStatoScelto;
extern QString gStatoScelto;
extern bool gNuovoNumeroOttenuto;
// The site editor and its site list: the site shown, then the one chosen; whether it was confirmed.
extern QString gSedeScelta;
extern bool gSedeSceltaOk;
// The course reassignment and its responsible-component picker: the component chosen ("0" when
// none) and whether the move may go on.
extern QString gCompoResp;
extern bool gCompoRespConfermato;

// The partner editor: empty for a new partner of the course shown, else the fiscal code of the
// partner to change; after a save, the fiscal code saved.
extern QString gCodFiscalePartner;

// Long-text editor.
extern QString gTesto;
extern int gTestoSelStart;
extern QString gTestoTitolo;
extern int gTestoMaxRighe;
extern QString gTestoModo;
extern bool gTestoDigitato;

// Print kind and mode.
extern QString gTipoStampa;
extern QString gModoStampa;
// Set by the print dialog once a final print has been confirmed and run; preset by its caller.
extern bool gStampaDefinitiva;

// Result of the last e-mail check that showed messages.
extern bool gEmailValida;

// Transmission file: the sender's address that the callers set before writing it, and the name
// (without folder) of the file just written, empty after a failure.
extern QString gEmailMittente;
extern QString gNomeFileTrasm;
// The body of the last upload: the file name, then the file's lines, each ended by LF.
extern QString gCorpoInvio;

// The values of the last '#'-line read (slots 0 to 50).
extern std::array<QString, 51> gCampiRiga;

// Main-window menu options read at its load.
extern bool gOptSottolinea;
extern bool gOptAumenta;
extern bool gOptCambia;

// Puts every variable above back to its value before start-up (tests start from a clean state).
void AzzeraGlobali();
