/*
 * Performs the first installation of the registry when CorsiOper has no rows. The user is first
 * offered the download in frmInstOper, then the .tx1 files found in the program folder are
 * checked, loaded through CaricaRegistroInstallazione and finally moved to the CAR folder.
 * gPrimaInstallazione and gCaricamentoIniziale record whether this start is such an installation.
 * Missing files or an error end the program after a message.
 */
#include "maintenance/Installazione.h"

#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/Globali.h"
#include "maintenance/CaricaAnagrafe.h"
#include "maintenance/CaricamentoComune.h"
#include "maintenance/frmInstOper.h"
#include "platform/Busy.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/Progress.h"

#include <QFileInfo>

namespace {

// Does not return, so the checks that call it need no exit of their own. The verb passed in
// completes the sentence telling the user what to do with the files, and the connection is closed
// before the program ends.
[[noreturn]] void mancanoFile(const QString& verbo)
{
    const QString cartella = platform::ProgramFolder::path();
    platform::MsgBox(QStringLiteral("ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari (è "
                                    "possibile che si trovino ancora nella cartella temporanea dove è stato scaricato il "
                                    "pacchetto di installazione da Internet. In tal caso, ")
                         + verbo + QStringLiteral(" da tale cartella tutti i files .TX1 nella cartella ") + cartella
                         + QStringLiteral(")."),
                     platform::Msg::OkOnly | platform::Msg::Critical, QStringLiteral("Installazione Base Dati"));
    DE().CorsiDB.close();
    platform::endProgram();
}

} // namespace

void InstallaBaseDati(platform::Progress& avanzamento)
{
    platform::Database& db = DE().CorsiDB;
    try {
        const qint64 operatori = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiOper")).toLongLong();
        // One operator is enough to count as installed: both flags are lowered and neither the
        // progress nor the selection appears.
        if (operatori != 0) {
            gCaricamentoIniziale = false;
            gPrimaInstallazione = false;
            return;
        }
        gPrimaInstallazione = true;
        avanzamento.begin(QStringLiteral("INSTALLAZIONE"), QStringLiteral("Attendere..."));
        gCaricamentoIniziale = true;

        {
            // Whatever the user does there (download or cancel), the files then present are loaded.
            // The progress window, when it is one, stands behind the selection.
            frmInstOper selezione(dynamic_cast<QWidget*>(&avanzamento));
            platform::Modal::exec(selezione);
        }

        const QString cartella = platform::ProgramFolder::path();
        const auto percorso = [&](const QString& nome) { return platform::ProgramFolder::findInFolder(cartella, nome); };
        const auto presente = [&](const QString& nome) { return QFileInfo(percorso(nome)).isFile(); };
        // The operators and their companion file are both indispensable, whatever happened in the
        // selection window.
        if (!presente(QStringLiteral("oper.tx1")) || !presente(QStringLiteral("compo.tx1")))
            mancanoFile(QStringLiteral("spostare"));
        // The two office files are optional, but only as a pair: both present or both absent
        // passes, one alone stops the installation.
        if (presente(QStringLiteral("sediocc.tx1")) != presente(QStringLiteral("sediutil.tx1")))
            mancanoFile(QStringLiteral("spostate"));

        platform::Busy::set();
        // The five loads land together or not at all: a failure leaves the registry empty, so that
        // the next start installs again from the same files.
        CaricaRegistroInstallazione(cartella, &avanzamento);

        const QString archivio = platform::ProgramFolder::findInFolder(cartella, QStringLiteral("CAR"));
        // The files are moved only after the load has returned, so a failed load leaves them in
        // place for the next start. For example oper.tx1 becomes oper.car in CAR; an absent
        // optional file is skipped.
        for (const QString& nome : {QStringLiteral("oper"), QStringLiteral("compo"), QStringLiteral("sediocc"),
                                   QStringLiteral("sediutil")}) {
            const QString sorgente = percorso(nome + QStringLiteral(".tx1"));
            if (QFileInfo(sorgente).isFile())
                SpostaFile(sorgente, platform::ProgramFolder::findInFolder(archivio, nome + QStringLiteral(".car")));
        }
        platform::Busy::clear();
    } catch (const Errore& e) {
        // The busy state is ended before the box, which waits for the user.
        platform::Busy::clear();
        platform::MsgBox(e.testoBox()
                             + QStringLiteral("\r\n\r\nSi è verificato un errore imprevisto.\r\nRiavviare l'applicativo. "
                                              "Se il problema dovesse persistere, contattare l'assistenza tecnica."),
                         platform::Msg::OkOnly | platform::Msg::Critical,
                         QStringLiteral("Errore di installazione/aggiornameto"));
        if (db.isOpen())
            db.close();
        platform::endProgram();
    }
}
