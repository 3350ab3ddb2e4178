#pragma once

// Every setting of the program, declared once with where it lives, its default and its meaning.
// Readers use these declarations (Impostazioni::Tipo.leggi()), never loose section/key strings.
//
// Two stores:
//  - VoceIni: a key of the installation's configuration file QUORVA.INI, read and written through
//    gFileINI() (the section is set right before each access);
//  - VoceUtente: a value of the per-user store (application "KR", section "QUORVA").

#include <QString>

#include <initializer_list>

class clsFileINI;

namespace Impostazioni {

struct VoceIni {
    const char* sezione;
    const char* chiave;
    const char* predefinito;   // what the readers pass as default
    const char* significato;

    QString leggi() const;
    QString leggi(const QString& altroPredefinito) const;
    qint32 scrivi(const QString& valore) const;
    // The same through another file object (the options dialog keeps its own).
    QString leggi(clsFileINI& file) const;
    qint32 scrivi(clsFileINI& file, const QString& valore) const;
};

// A key of the configuration file with the value a save gives it.
struct ValoreIni {
    const VoceIni& voce;
    QString valore;
};
// Keys saved together, in one replacement of the configuration file: every one is written or
// none (the user has then been told). Non-zero when written.
qint32 scriviInsieme(std::initializer_list<ValoreIni> valori);
qint32 scriviInsieme(clsFileINI& file, std::initializer_list<ValoreIni> valori);

// A key of the configuration file kept for each operator: in the file its name is the declared
// one followed by "_", the operator's group, "_" and its code ("NumeroRiservato_A_12").
struct VoceIniOperatore {
    const char* sezione;
    const char* chiave;
    const char* predefinito;
    const char* significato;

    QString leggi(const QString& grupOpe, qint32 operatore) const;
    // Non-zero when written; a refused write is told as any of the file's.
    qint32 scrivi(const QString& grupOpe, qint32 operatore, const QString& valore) const;
};

struct VoceUtente {
    const char* nome;
    const char* predefinito;
    const char* significato;

    QString leggi() const;
    // Some readers pass a default of their own (e.g. "Indirizzo e-mail..." for E-Mail).
    QString leggi(const QString& altroPredefinito) const;
    void scrivi(const QString& valore) const;
    // The text read as a number (leading number, 0 when none): on when not zero.
    bool attiva() const;
};

// [Installazione]
inline constexpr VoceIni Tipo{"Installazione", "Tipo", "",
    "\"StandAlone\" (database opened exclusively) or \"Multiutenza\" (shared); empty on a fresh installation"};
inline constexpr VoceIni Versione{"Installazione", "Versione", "", "\"SERVER\" or \"CLIENT\"; empty on a fresh installation"};
inline constexpr VoceIni PROVIDER{"Installazione", "PROVIDER", "", "Qt SQL driver of the database (\"QSQLITE\")"};

// [BaseDati]
inline constexpr VoceIni Database{"BaseDati", "Database", "", "full path of the database file"};
inline constexpr VoceIni NFileDB{"BaseDati", "NFileDB", "", "file name of the database (no folder); nobody reads it"};
inline constexpr VoceIni NumDoma{"BaseDati", "NumDoma", "0", "number of the current application, \"0\" for none"};
inline constexpr VoceIni FileBackup{"BaseDati", "FileBackup", "", "path of the last backup archive; empty after a failed backup"};
// A number the server granted for a new application of the operator that no application of the
// database holds yet: kept from the grant until the application that takes it is stored, and taken
// by this workstation's next new application of that operator before the server is asked again.
inline constexpr VoceIniOperatore NumeroRiservato{"BaseDati", "NumeroRiservato", "",
    "application number granted by the server to the operator and not yet stored; empty: none"};
// The password the database file ships with. SQLite has no file password: the value is kept as a
// setting only, the file is protected by its permissions.
inline constexpr VoceIni PasswordDB{"BaseDati", "PasswordDB", "", "password of the database file as shipped (not used by SQLite)"};

// [CONNESSIONE]
inline constexpr VoceIni PWD{"CONNESSIONE", "PWD", "", "credential of the server services, scrambled with CHIAVE"};
// The one-byte key that scrambles PWD, as a decimal number 0..255 (the shipped value is 31).
inline constexpr VoceIni CHIAVE{"CONNESSIONE", "CHIAVE", "", "one-byte key of the scrambled credential (decimal)"};
inline constexpr VoceIni NREG{"CONNESSIONE", "NREG", "", "URL of the new-application-number service"};
inline constexpr VoceIni AGGIORNADB{"CONNESSIONE", "AGGIORNADB", "", "URL of the operator-registry download service"};
inline constexpr VoceIni AZIENDE{"CONNESSIONE", "AZIENDE", "", "URL of the company download service"};
inline constexpr VoceIni VERSIONE{"CONNESSIONE", "VERSIONE", "", "URL of the version-check service"};
// An extra certificate authority (PEM or DER file) that the server requests trust besides the
// system's authorities; a relative path is taken inside the program folder. Empty: none.
inline constexpr VoceIni CERTIFICATO{"CONNESSIONE", "CERTIFICATO", "", "extra certificate authority file for the server services"};

// The upload of the transmission file: its own address and credential, apart from the service
// keys. The address is the upload's own on the operator-services server unless the key says
// otherwise. The password is stored scrambled with CHIAVE, as PWD is; it is sent only as HTTP
// Basic authentication over https.
inline constexpr VoceIni UPLOAD{"CONNESSIONE", "UPLOAD", "https://servizi.zet.example/cgi-bin/kr/upload/allegati_kr_upload",
    "URL of the upload of the transmission file (https)"};
inline constexpr VoceIni UTENTEUPLOAD{"CONNESSIONE", "UTENTEUPLOAD", "", "user name of the upload"};
inline constexpr VoceIni PWDUPLOAD{"CONNESSIONE", "PWDUPLOAD", "", "password of the upload, scrambled with CHIAVE"};

// The outside training system's course service: the address of its description (WSDL). Its own
// scheme is http.
inline constexpr VoceIni VENDIL{"CONNESSIONE", "VENDIL",
    "http://vendil.example/webservicetarvo/percorsidirittodovere.asmx?WSDL",
    "address of the description of the course export service"};
// The support service's web form, opened in the assistance window with the request's facts as
// its query. Empty: the form's path on the host of the upload (UPLOAD).
inline constexpr VoceIni ASSISTENZA{"CONNESSIONE", "ASSISTENZA", "",
    "address of the support form; empty: /cgi-bin/kr/upload/form_allegato_bin_upload.cgi on the upload's host"};
inline constexpr VoceIni EMAILASSISTENZA{"CONNESSIONE", "EMAILASSISTENZA", "assistenza@zet.example",
    "e-mail address of the support service, sent with an assistance request"};

// [Help]
inline constexpr VoceIni FILEHELP{"Help", "FILEHELP", "", "help index, relative to the program folder"};

// Per-user values.
inline constexpr VoceUtente EMail{"E-Mail", "", "the user's e-mail address"};
inline constexpr VoceUtente ServerMail{"ServerMail", "", "outgoing mail server"};
inline constexpr VoceUtente OptSottolinea{"OptSottolinea", "0", "\"1\": the hovered menu label is underlined"};
inline constexpr VoceUtente OptAumenta{"OptAumenta", "0", "\"1\": the hovered menu label turns bold"};
inline constexpr VoceUtente OptCambia{"OptCambia", "1", "\"1\": the hovered menu label changes colour"};
inline constexpr VoceUtente Proxy{"Proxy", "", "proxy host; empty: the system settings apply"};
inline constexpr VoceUtente Porta{"Porta", "", "proxy port; empty with the system settings"};
inline constexpr VoceUtente LastUpdate{"LastUpdate", "__/__/____", "date of the last update, shown in the options dialog"};
inline constexpr VoceUtente SerieRecupero{"SerieRecupero", "",
    "the database that the last restore put in place, as it lay then, and the copy kept before the first restore of "
    "its series (frmBackup)"};
inline constexpr VoceUtente CopieRecupero{"CopieRecupero", "",
    "the copies of the database that this user's restores kept, in the order they were made, one path a line "
    "(frmBackup)"};

// The one-byte key of CHIAVE; false when the setting is missing or not a number 0..255.
bool chiaveCredenziale(quint8& chiave);

// A secret kept scrambled with CHIAVE (PWD, PWDUPLOAD), unscrambled for use in memory only; ""
// when the key is empty. Throws Errore when it is set but CHIAVE is missing or not a key.
QString leggiSegreto(const VoceIni& voce);

// The stored form of a plain credential for PWD with the given key (what a sample QUORVA.INI holds).
QString scrambleCredential(const QString& plain, quint8 key);

} // namespace Impostazioni
