#pragma once

// What runs killed half-way left that this user may not remove, told at the start: one box for
// the leftovers of one kind of run, each named with its owner, why it stays and who may remove it.

#include <QFileInfo>
#include <QString>
#include <QStringList>

// A file or folder that stays, as the box names it: its path, what it is (cosa: "con una copia
// della base dati"), its owner, why this user may not remove it (the system's error errore) and
// who may: another user's folder goes at that user's next start, or by the administrator.
QString DescriviResto(const QFileInfo& resto, int errore, const QString& cosa);

// The box, with the exclamation icon, when restano (DescriviResto's texts) is not empty: lavoro
// ("Un salvataggio della base dati che non si è concluso (...) ha lasciato:"), each leftover, and
// that it holds nothing the database does not, and is told again at every start while it stays.
void SegnalaResti(const QString& lavoro, const QStringList& restano);
