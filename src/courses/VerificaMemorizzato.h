#pragma once

// The course check (VerificaCorso) as the card runs it, on the card's boxes and on a course as it
// is stored: one rule set, one context. A store that lands beside another workstation's change
// judges the course that results in its own transaction, as the card would show it (the lists
// with the items of its classification, the reference tables' ceilings for its action), so that
// no course is kept that the card would refuse.

#include "courses/ArchivioCorsi.h"
#include "courses/SchedaCorso.h"
#include "courses/VerificaCorso.h"
#include "platform/Database.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace VerificaMemorizzato {

// What the check reads beyond the card's values: the limits of the action the card shows, and
// the course's partner and delegated sub-item rows. The card's values must outlive the context.
VerificaCorso::Contesto Contesto(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso,
                                 const SchedaCorso& scheda, bool verificaCompleta);

// Where the card shows the course: the site's code as its header shows it, and the application's
// province abbreviation (the responsible components of an occasional site depend on it).
struct Scheda {
    QString sede;
    QString sigProv;
    bool verificaCompleta = false;
};

// A stored course that the check refuses: the outcome, and the row (CorsiProp), its columns by
// name in lower case.
struct Rifiuto {
    VerificaCorso::Esito esito;
    QHash<QString, QVariant> riga;
};

// A stored course as the card would show it on its site (its lists with the items that
// ListeCorso::VociScheda gives, as the card's lists hold them), and its row (CorsiProp), its
// columns by name in lower case: the one reading that Verifica judges.
struct CorsoMemorizzato {
    SchedaCorso scheda;
    QHash<QString, QVariant> riga;
};
// No value when the course is no longer stored.
std::optional<CorsoMemorizzato> LeggiCorso(platform::Database& db, const ArchivioCorsi::Sede& sede,
                                           const QString& corso, const Scheda& scheda);

// The stored course judged by the card's check, as the card would show it (LeggiCorso); no value
// when it passes, or when the course is no longer stored.
std::optional<Rifiuto> Verifica(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso,
                                const Scheda& scheda);

} // namespace VerificaMemorizzato
