#pragma once

// The kind of a site of an application, by its code: the operator's own components (its legal seat
// and its sites) have codes below 1000, the occasional sites from 1000 up. The course card, the
// check of a stored course and the sites' screens tell an occasional site by this one rule; the
// schema's views write its boundary as a number, which the schema test holds to this one.

#include <QStringView>
#include <QtGlobal>

inline constexpr qint32 PrimaSedeOccasionale = 1000;

inline bool SedeOccasionale(qint32 sede)
{
    return sede >= PrimaSedeOccasionale;
}

// A site's code as a text holds it (the card's header, gSedeInteressata): blanks around it do not
// count, and a text that is no whole number names no occasional site.
inline bool SedeOccasionale(QStringView codice)
{
    bool numero = false;
    const qint32 sede = codice.trimmed().toInt(&numero);
    return numero && SedeOccasionale(sede);
}
