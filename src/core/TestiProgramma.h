#pragma once

// What the windows read from outside themselves: the texts of the funding call and of the support
// service, drawn button faces, and the version of the installation.

#include <QPixmap>
#include <QString>

struct TestiBando {
    QString titolo;       // the call's title (Label4)
    QString descrizione;  // the call and the law it implements (Label3)
};

// From the resource main_testi.ini, so that each call's texts change without touching code.
TestiBando testiBando();

// [Installazione] Versione of the configuration file, read afresh each time (default empty).
QString leggiVersione();

// The program's version as major.minor.revision.
QString versioneProgramma();

// The file dialogs' filter for the program's database (an SQLite file that keeps the name
// QUORVA.mdb): named for what it is, not for the format of the other platform.
QString filtroBaseDati();
// The title of the file dialogs that choose the program's database.
QString titoloSceltaBaseDati();



// The host names of the support service's two mail servers (resource main_testi.ini).
struct ServerPosta {
    QString assistenza;
    QString interno;
};
ServerPosta serverPosta();

// The page from which the certificate of authorisation is downloaded again (resource main_testi.ini).
QString indirizzoCertificato();

// The drawn pictures of the small dialogs' picture buttons, at rest or under the mouse.
enum class FiguraPulsante { Conferma, Annulla };
QPixmap figuraPulsante(FiguraPulsante figura, bool evidenziata);

// The regional portal named by the note on responsible components (resource main_testi.ini).
QString indirizzoPortale();

// The note on responsible components that the course card and the reassignment's component picker
// show: its six lines, CR LF between them, the last one naming the portal.
QString notaComponentiResponsabili();
