#pragma once

// What a start (Avvio::avvia) leaves behind in the tests' process, released so that the next start
// begins as a new program does.

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/clsFileINI.h"
#include "main/Avvio.h"
#include "main/MDI_Main.h"
#include "main/Main.h"
#include "main/SplashScreen.h"
#include "platform/Busy.h"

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
