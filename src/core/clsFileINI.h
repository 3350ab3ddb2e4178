#pragma once

#include "platform/IniFile.h"

#include <QList>
#include <QString>

// One configuration file and one current section. Every routine sets Sezione immediately before
// its reads and writes: the section is state of the shared object and another routine may have
// changed it meanwhile. Reads and writes go through platform::IniFile (private-profile rules:
// names without regard to case, values trimmed and cut at 254 characters, "" for a key that is
// present but empty, the caller's default for a missing one).
class clsFileINI {
public:
    // Stores the name normalised: without any "." it gets ".ini"; without any folder separator
    // ("/" or "\") the program folder and a separator go in front (a file of the folder whose name
    // differs only in letter case is the one taken).
    void setNomeFile(const QString& valore);
    const QString& NomeFile() const { return m_nomeFile; }

    void setSezione(const QString& sezione) { m_sezione = sezione; }
    const QString& Sezione() const { return m_sezione; }

    QString Leggi(const QString& chiave, const QString& predefinito) const;
    // Keys of any sections saved together (the installation's type and database), or one key:
    // written in one replacement of the file, every one or none. Non-zero when written; a failed
    // write leaves the file as it was and tells the user so, once.
    qint32 ScriviInsieme(const QList<platform::IniFile::Entry>& chiavi);

    // The path on this system ("\" taken as "/").
    QString percorso() const;

private:
    QString m_nomeFile;
    QString m_sezione;
};

// The one configuration-file object of the run, created on first use; the start-up points it at
// QUORVA.INI. RilasciaFileINI drops it (the main window's exit); a later use creates a new one.
clsFileINI& gFileINI();
void RilasciaFileINI();
