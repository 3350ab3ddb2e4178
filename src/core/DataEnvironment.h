#pragma once

#include "platform/Database.h"
#include "platform/Recordset.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// The data environment: the one connection CorsiDB and one named command (a recordset that lives
// for the whole run) for every table and saved query of the database. rs("Domande") is the
// system's rsDomande. Routines that work on a table named at run time find its recordset by name.
class DataEnvironment {
public:
    platform::Database CorsiDB;

    // The command's recordset; the name is matched without regard to case. Throws Errore for a
    // name that is no table or saved query of the schema.
    platform::Recordset& rs(const QString& command);
    // nullptr when the name is no command.
    platform::Recordset* trova(const QString& command);
    // Every command name, in collection order.
    QStringList comandi() const;
    // Binds every command's recordset (and gRsAppoggio) to CorsiDB again.
    void reimposta();
    // Closes every recordset (before the connection is closed).
    void chiudiTutti();

private:
    QStringList m_nomi;                                                  // collection order
    std::map<QString, std::unique_ptr<platform::Recordset>> m_perNome;   // key: lower-case name
};

DataEnvironment& DE();
// The one scratch recordset of the program.
platform::Recordset& gRsAppoggio();
