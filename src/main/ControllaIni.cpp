#include "main/ControllaIni.h"

#include "core/Frm_Impostazioni.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/Inizializza.h"
#include "core/clsFileINI.h"
#include "platform/EndProgram.h"
#include "platform/FilePermissions.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString TitoloInizializzazione = QStringLiteral("Errore di inizializzazione");

// The first run's choice, in one replacement of the file: a refusal leaves the file as it was,
// as its box tells the user, never with the database named and the type still empty. False when
// the file refused it.
bool scriviInstallazione()
{
    return Impostazioni::scriviInsieme({{Impostazioni::Database, gDatabase},
                                        {Impostazioni::NFileDB, gNFileDB},
                                        {Impostazioni::Tipo, gTipoInstallazione}});
}

} // namespace

void ControllaIni(QWidget* finestraAvvio)
{
    const QString fileIni = platform::ProgramFolder::file(QStringLiteral("QUORVA.INI"));
    if (!QFileInfo(fileIni).isFile()) {
        MsgBox(QStringLiteral("Impossibile trovare il file QUORVA.INI.\r\nLa procedura verrà terminata."),
               Msg::Critical, TitoloInizializzazione);
        platform::endProgram();
    }

    // It holds the credential and its key: an installation copied in with the files readable by
    // everyone becomes the owner's alone.
    platform::setOwnerOnly(fileIni);
    gFileINI().setNomeFile(fileIni);
    gTipoInstallazione = Impostazioni::Tipo.leggi();

    if (gTipoInstallazione.isEmpty()) {
        Frm_Impostazioni dialogo(finestraAvvio);
        // The dialog closes only on a valid choice or ends the program itself; anything else
        // leaves the installation unset, so nothing is written and the program ends. A choice that
        // the configuration file refuses (the user has been told) is asked again, as a choice that
        // does not pass: the start cannot go on without it.
        do {
            if (platform::Modal::exec(dialogo) != QDialog::Accepted || gTipoInstallazione.isEmpty())
                platform::endProgram();
        } while (!scriviInstallazione());
    } else if (gTipoInstallazione != QLatin1String("StandAlone") && gTipoInstallazione != QLatin1String("Multiutenza")) {
        MsgBox(QStringLiteral("E' stata rilevata una situazione anomala in fase di inizializzazione.\r\n"
                              "Le impostazioni di QUORVA.INI non sono valide.\r\n"
                              "Il programma verrà terminato.\r\n"
                              "La procedura cercherà di correggere il problema automaticamente.\r\n"
                              "Sarà chiesta nuovamente l'impostazione dell'installazione.\r\n"
                              "Eventuali dati salvati non verranno persi.\r\n"
                              "Premere 'Ok' quindi riavviare il programma.\r\n"
                              "Se il problema persiste, contattare l'assistenza tecnica."),
               Msg::Critical, TitoloInizializzazione);
        AzzeraImpostazioni();
        platform::endProgram();
    }
}
