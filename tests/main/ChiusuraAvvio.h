#pragma once

// A start (Avvio::avvia) in the tests' process: the configuration that takes it to the main
// window, how it ended, and what it leaves behind, released so that the next start begins as a
// new program does.

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/clsFileINI.h"
#include "main/Avvio.h"
#include "main/MDI_Main.h"
#include "main/Main.h"
#include "main/SplashScreen.h"
#include "platform/Busy.h"
#include "platform/EndProgram.h"

// The configuration of a workstation of several on database, whose start reaches the main window
// with application numDoma current (the help page aiuto.html lies in the program folder; no
// server answers).
inline QString iniAvvio(const QString& database, const QString& numDoma = QStringLiteral("10"))
{
    return QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\nPROVIDER=QSQLITE\n"
                          "[BaseDati]\nDatabase=%1\nNFileDB=QUORVA.mdb\nNumDoma=%2\n"
                          "[CONNESSIONE]\nNREG=https://127.0.0.1:1/servizi/nreg\n"
                          "[Help]\nFILEHELP=aiuto.html\n")
        .arg(database, numDoma);
}

// Its windows, its connection, its configuration and globals; a start that ended after the main
// window's load leaves its busy pointer too.
inline void chiudiAvvio()
{
    Main::rilascia();
    MDI_Main::rilascia();
    Avvio::rilascia();
    SplashScreen::chiudi();
    DE().chiudiTutti();
    DE().CorsiDB.close();
    RilasciaFileINI();
    AzzeraGlobali();
    platform::Busy::clear();
}

// Runs a start: true where the program ended on the way, false where the frame was shown.
inline bool avvioTermina()
{
    try {
        Avvio::avvia();
    } catch (const platform::ProgramEnded&) {
        return true;
    }
    return false;
}
