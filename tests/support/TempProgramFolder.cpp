/*
 * Points the process-wide program folder, settings store and end-of-program mode at a temporary
 * folder, and fills that folder on request. The initialisers save the three old values before the
 * constructor body changes them, and the destructor restores them before m_dir deletes the folder.
 * As this state is global, nested objects must end in reverse order of creation.
 */
#include "TempProgramFolder.h"

#include "platform/Cp1252.h"
#include "platform/EndProgram.h"
#include "platform/ProgramFolder.h"
#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

TempProgramFolder::TempProgramFolder(std::optional<QString> iniText, bool withDatabase)
    : m_oldFolder(platform::ProgramFolder::path()),
      m_oldStore(platform::UserSettings::storeFile()),
      m_oldTestMode(platform::EndProgram::testMode())
{
    // Returning here leaves the three global settings untouched; the destructor still runs and
    // writes the same values back.
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "Cannot create a temporary program folder: " << m_dir.errorString().toStdString();
        return;
    }
    platform::ProgramFolder::setPath(m_dir.path());
    platform::UserSettings::setStoreFile(file(QStringLiteral("usersettings.ini")));
    platform::EndProgram::setTestMode(true);

    if (withDatabase) {
        const QString target = copyEmptyDatabase(QStringLiteral("QUORVA.mdb"));
        // QFile::copy carries over the source's permissions, so a read-only source would give a
        // database that the test could not write.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                          | QFile::WriteGroup | QFile::ReadOther);
    }
    if (iniText)
        writeIni(*iniText);
}

TempProgramFolder::~TempProgramFolder()
{
    platform::EndProgram::clearCleanups();
    platform::EndProgram::setTestMode(m_oldTestMode);
    platform::UserSettings::setStoreFile(m_oldStore);
    platform::ProgramFolder::setPath(m_oldFolder);
}

QString TempProgramFolder::path() const
{
    return m_dir.path();
}

QString TempProgramFolder::file(const QString& name) const
{
    return m_dir.path() + QLatin1Char('/') + name;
}

void TempProgramFolder::writeIni(const QString& text) const
{
    QString crlf = text;
    // Existing CR LF pairs are reduced to LF first; otherwise the next replacement would turn them
    // into CR CR LF.
    crlf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    writeFile(QStringLiteral("QUORVA.INI"), platform::Cp1252::encode(crlf));
}

QString TempProgramFolder::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString target = file(name);
    // name may hold folders: "a/b.txt" needs "a" to exist before the file can be opened.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "Cannot write " << target.toStdString();
    return target;
}

void TempProgramFolder::copyPrintTemplates() const
{
    const QDir templates(QStringLiteral(QUORVA_TEMPLATES_DIR));
    // An empty list is reported here, since the loop below would otherwise copy nothing without a
    // word.
    const QStringList names = templates.entryList({QStringLiteral("_LENTIX-*.dat")}, QDir::Files);
    if (names.isEmpty())
        ADD_FAILURE() << "No print templates in " << QUORVA_TEMPLATES_DIR;
    for (const QString& name : names)
        QFile::copy(templates.filePath(name), file(name));
}

void TempProgramFolder::copyFiles(const QDir& from, const QStringList& names) const
{
    for (const QString& name : names) {
        QFile in(from.filePath(name));
        // ASSERT_TRUE returns from this method only, so the files after the unreadable one are not
        // copied and the caller goes on unless it checks.
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << in.fileName().toStdString();
        writeFile(name, in.readAll());
    }
}

// A missing or unreadable file gives an empty array, just as an empty file does.
QByteArray TempProgramFolder::readFile(const QString& name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString TempProgramFolder::copyEmptyDatabase(const QString& name) const
{
    const QString target = file(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite, so a name already present in the folder fails the test.
    if (!QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), target))
        ADD_FAILURE() << "Cannot copy the empty database from " << QUORVA_EMPTY_DB << " to " << target.toStdString();
    return target;
}

QString TempProgramFolder::writeForeignDatabase(const QString& name) const
{
    const QString target = file(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The full path in the connection name keeps databases of different folders or names apart.
    const QString connection = QStringLiteral("foreign-") + target;
    {
        // db and q end with this block, because removeDatabase must find no handle still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(target);
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("CREATE TABLE Clienti (Codice TEXT, Nome TEXT)"))
            || !q.exec(QStringLiteral("INSERT INTO Clienti VALUES ('1', 'Rossi')")))
            ADD_FAILURE() << "Cannot write the database " << target.toStdString();
    }
    QSqlDatabase::removeDatabase(connection);
    return target;
}
