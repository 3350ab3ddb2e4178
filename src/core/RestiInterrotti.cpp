#include "core/RestiInterrotti.h"

#include "platform/FilePermissions.h"
#include "platform/MessageBox.h"
#include "platform/SystemError.h"

#include <QDir>

#include <unistd.h>

QString DescriviResto(const QFileInfo& resto, int errore, const QString& cosa)
{
    const QString proprietario =
        resto.owner().isEmpty() ? QStringLiteral("con numero %1").arg(resto.ownerId()) : resto.owner();
    QString testo = QStringLiteral("%1 (%2), dell'utente %3: questa postazione non può eliminarl%4 (%5).")
                        .arg(QDir::toNativeSeparators(resto.absoluteFilePath()), cosa, proprietario,
                             resto.isDir() ? QStringLiteral("a") : QStringLiteral("o"),
                             platform::systemErrorText(errore));
    if (resto.isDir() && resto.ownerId() != ::geteuid()) {
        testo += QStringLiteral(" La elimina il programma al prossimo avvio da parte dell'utente %1; altrimenti può "
                                "eliminarla l'amministratore del sistema.")
                     .arg(proprietario);
    } else {
        testo += QStringLiteral(" Può eliminarl%1 %2.")
                     .arg(resto.isDir() ? QStringLiteral("a") : QStringLiteral("o"),
                          platform::removalOf(resto.absoluteFilePath()).who);
    }
    return testo;
}

void SegnalaResti(const QString& lavoro, const QStringList& restano)
{
    if (restano.isEmpty())
        return;
    const QString aCapo = QStringLiteral("\r\n\r\n");
    platform::MsgBox(lavoro + aCapo + restano.join(aCapo) + aCapo
                         + (restano.size() == 1
                                ? QStringLiteral("Non contiene nulla che la base dati non abbia già: si può eliminare senza "
                                                 "perdere nulla. Sarà segnalato di nuovo a ogni avvio finché resta.")
                                : QStringLiteral("Non contengono nulla che la base dati non abbia già: si possono eliminare "
                                                 "senza perdere nulla. Saranno segnalati di nuovo a ogni avvio finché "
                                                 "restano.")),
                     platform::Msg::Exclamation);
}
