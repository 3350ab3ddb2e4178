#pragma once

// A site of an application, by the key of its row (CorsiSediInteressate): the application, the
// operator's group and number, and the site's code. The course card's store and the legal seat's
// address their rows by it.

#include <QString>
#include <QtGlobal>

struct SedeDomanda {
    qint32 numDoma = 0;
    QString grupOpe;
    qint32 operatore = 0;
    qint32 sedeInteressata = 0;
};
