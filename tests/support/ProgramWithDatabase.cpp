/*
 * Points the globals at the temporary folder before opening its database.
 */
#include "support/ProgramWithDatabase.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/clsFileINI.h"
#include "platform/Database.h"

ProgramWithDatabase::ProgramWithDatabase(std::optional<QString> iniText)
    : folder(std::move(iniText))
{
    AzzeraGlobali();
    gPercorsoApp = folder.path() + QLatin1Char('/');
    gDatabase = folder.databasePath();
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    DE().CorsiDB.open(gDatabase, platform::Database::Mode::Shared);
    DE().reimposta();
}

ProgramWithDatabase::~ProgramWithDatabase()
{
    DE().chiudiTutti();
    // A test may have closed the connection itself. The folder is a member, so it outlives this
    // body and its files still exist here.
    if (DE().CorsiDB.isOpen())
        DE().CorsiDB.close();
    RilasciaFileINI();
    AzzeraGlobali();
}
