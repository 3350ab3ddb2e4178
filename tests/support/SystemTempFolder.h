#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// The system's temporary folder of this process (TMPDIR) is folder while the object lives; then
// it is as it was, unset included.
class SystemTempFolder {
public:
    explicit SystemTempFolder(const QString& folder)
        : m_before(qgetenv("TMPDIR"))
        , m_wasSet(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~SystemTempFolder()
    {
        if (m_wasSet)
            qputenv("TMPDIR", m_before);
        else
            qunsetenv("TMPDIR");
    }
    SystemTempFolder(const SystemTempFolder&) = delete;
    SystemTempFolder& operator=(const SystemTempFolder&) = delete;

private:
    QByteArray m_before;
    bool m_wasSet;
};
