#pragma once

// The spending ceilings and the duration limits of an action, read from the reference tables
// AzioneMassimaliSpesa and AzioneMassimaliDurata. An action is named by its key (ChiaveAzione):
// CodAsse, CodMisura and CodAzione joined by "."; an expense code by GruppoSpesa followed by
// CodiceSpesa ("27" for the training row of the cost sheet, "75" for the tutoring row). Values
// are bound; Null columns come back as no value. Errors of the database are thrown as Errore.

#include "platform/Database.h"

#include <QString>

#include <optional>

namespace MassimaliAzione {

inline const QString SpesaFormazione = QStringLiteral("27");   // GruppoSpesa 2, CodiceSpesa 7
inline const QString SpesaTutoring = QStringLiteral("75");     // GruppoSpesa 7, CodiceSpesa 5

struct LimitiDurata {
    std::optional<double> minOre;
    std::optional<double> maxOre;
};

struct Massimali {
    std::optional<double> parA1;    // unit cost ceiling, euro per hour and pupil
    std::optional<double> parC1;    // pupils ceiling
    std::optional<double> oreMin;   // hours range (tutoring row)
    std::optional<double> oreMax;
};

// What the course check needs of one action; a missing row is no value.
struct LimitiAzione {
    std::optional<LimitiDurata> durata;
    std::optional<Massimali> formazione;
    std::optional<Massimali> tutoring;
};

LimitiAzione Leggi(platform::Database& db, const QString& codAsse, const QString& codMisura, const QString& codAzione);

// ParA1 of the first row of the action and expense code, in cents as "#,##0.00" shows it; no value
// when no row matches. A matching row whose ParA1 is Null throws Errore 94.
std::optional<qint64> ParametroA1(platform::Database& db, const QString& chiaveAzione, const QString& codiceSpesa);
// The greatest ParC1 of the action and expense code as a whole number (half to even); 0 when none.
// A value beyond 16 bits throws Errore 6.
qint16 AllieviMassimi(platform::Database& db, const QString& chiaveAzione, const QString& codiceSpesa);

} // namespace MassimaliAzione
