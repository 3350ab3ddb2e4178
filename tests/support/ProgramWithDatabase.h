#pragma once

#include "support/TempProgramFolder.h"

#include <QString>

#include <optional>

// A throw-away program folder (TempProgramFolder) whose fresh database is open through the data
// environment, shared, with the configuration file object pointed at its QUORVA.INI and the
// program's globals cleared; gPercorsoApp and gDatabase name the folder and its database.
// The destructor closes every command and the connection, drops the configuration object and
// clears the globals again. Fixtures derive from it, so that their tests keep using `folder`;
// a derived destructor runs before the database closes.
class ProgramWithDatabase {
public:
    explicit ProgramWithDatabase(std::optional<QString> iniText = std::nullopt);
    virtual ~ProgramWithDatabase();
    ProgramWithDatabase(const ProgramWithDatabase&) = delete;
    ProgramWithDatabase& operator=(const ProgramWithDatabase&) = delete;

    TempProgramFolder folder;
};
