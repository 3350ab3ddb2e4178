#pragma once

// The contents of the course card's reference lists, read afresh each time from the reference
// tables: each list is the blank item followed by one item per row, the code, two blanks and the
// description (RigaCorso::Voce). Parent codes are bound values; a blank parent matches no row.
// Errors of the database are thrown as Errore.

#include "courses/ArchivioCorsi.h"
#include "courses/RigaCorso.h"
#include "courses/SchedaCorso.h"
#include "platform/Database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ListeCorso {

QStringList Assi(platform::Database& db);
QStringList Misure(platform::Database& db, const QString& codAsse);
QStringList Azioni(platform::Database& db, const QString& codAsse, const QString& codMisura);
// The recipients that AzioneDestin admits for the action and Destin describes.
QStringList Destinatari(platform::Database& db, const QString& codAsse, const QString& codMisura, const QString& codAzione);
QStringList Scolarita(platform::Database& db);
QStringList Settori(platform::Database& db);
QStringList Comparti(platform::Database& db, int codSetto);
QStringList Orari(platform::Database& db);
QStringList Certificazioni(platform::Database& db);

// The items of one of the card's reference lists (by its objectName, RigaCorso::ListeRiferimento)
// for the course shown so far: a dependent list for the codes that its parents show. An unknown
// list gives none.
QStringList Voci(platform::Database& db, const QString& lista, const SchedaCorso& finora);

// The application's components that use an occasional site, for the course's responsible
// component. Each item: the component's code left-aligned in three characters, " - ", the first
// 35 characters of its name, " - ", its type, " - ", its address. When several of them lie in the
// application's province (sigProv), the blank item comes first and every component of the site
// follows, of any province; when one does, it stands alone; when none does, the lowest-coded
// component of any province stands alone.
struct ComponentiSede {
    int contati = 0;       // the components in the application's province
    QStringList voci;
};
ComponentiSede ComponentiResponsabili(platform::Database& db, const QString& grupOpe, qint32 operatore, qint32 numDoma,
                                      const QString& sigProv, qint32 sedeOccasionale);

// The items of the card's lists for a course of the site (sigProv: the application's province
// abbreviation), as RigaCorso::SchedaDaRiga asks for them: a reference list by Voci; the responsible
// component's list ("cmbCompoResp") by ComponentiResponsabili at an occasional site, and no item at
// another site, which has no responsible component. The card fills the component's list with it,
// and the check of a stored course reads the course through it. db must outlive the function.
RigaCorso::VociLista VociScheda(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& sigProv);

// The item text of one component of the application, as ComponentiResponsabili writes it; the
// empty text when the application has no such site.
QString VoceComponente(platform::Database& db, const QString& grupOpe, qint32 operatore, qint32 numDoma,
                       qint32 componente);

// The site as the site picker describes it and the card's header shows it: the item that
// VoceComponente writes for it without its code, trimmed; no value when the application no longer
// has the site.
std::optional<QString> DescrizioneSede(platform::Database& db, const ArchivioCorsi::Sede& sede);

} // namespace ListeCorso
