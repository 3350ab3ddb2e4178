#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A throw-away program folder for one test:
// - a QTemporaryDir made platform::ProgramFolder;
// - a fresh copy of the empty database built from the schema, as "QUORVA.mdb" (withDatabase);
// - "QUORVA.INI" written from iniText when given: "\n" line ends become CR LF, Windows-1252;
// - platform::UserSettings kept in "usersettings.ini" inside the folder, so the user's own store
//   is never touched;
// - platform::EndProgram in test mode (endProgram throws platform::ProgramEnded).
// The destructor puts back the program folder, the settings store and the test mode as they were
// and drops the clean-ups that the test registered (they refer to objects of that test).
//
//     TempProgramFolder folder("[BaseDati]\nNumDoma=3\n");
//     clsFileINI ini; ini.setNomeFile("QUORVA.INI");   // resolves inside folder.path()
class TempProgramFolder {
public:
    explicit TempProgramFolder(std::optional<QString> iniText = std::nullopt, bool withDatabase = true);
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString path() const;                          // without trailing separator
    QString file(const QString& name) const;       // path() + "/" + name
    QString databasePath() const { return file(QStringLiteral("QUORVA.mdb")); }
    QString iniPath() const { return file(QStringLiteral("QUORVA.INI")); }

    // Writes QUORVA.INI (replacing it) from text, "\n" -> CR LF, Windows-1252.
    void writeIni(const QString& text) const;
    // Writes a file of the folder with exactly these bytes (folders are created); returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;
    // A fresh copy of the empty database built from the schema under name (folders are created);
    // returns its path.
    QString copyEmptyDatabase(const QString& name) const;
    // A whole SQLite database of another program (one table of its own) under name; returns its path.
    QString writeForeignDatabase(const QString& name) const;
    // Copies the print templates the build packed into the folder, where the installed program
    // keeps them.
    void copyPrintTemplates() const;
    // Copies the named files of another folder into this one, under the same names. A file that
    // cannot be read fails the test fatally (call it inside ASSERT_NO_FATAL_FAILURE).
    void copyFiles(const QDir& from, const QStringList& names) const;

private:
    QTemporaryDir m_dir;
    QString m_oldFolder;
    QString m_oldStore;
    bool m_oldTestMode;
};
