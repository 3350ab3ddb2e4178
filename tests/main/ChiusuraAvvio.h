#pragma once

// A start (Avvio::avvia) in the tests' process: how it ended, and what it leaves behind, released
// so that the next start begins as a new program does.

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/clsFileINI.h"
#include "main/Avvio.h"
#include "main/MDI_Main.h"
#include "main/Main.h"
#include "main/SplashScreen.h"
#include "platform/Busy.h"
#include "platform/EndProgram.h"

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
