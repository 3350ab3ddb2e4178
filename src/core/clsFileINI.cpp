#include "core/clsFileINI.h"

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <memory>

void clsFileINI::setNomeFile(const QString& valore)
{
    QString nome = valore;
    if (!nome.contains(QLatin1Char('.')))
        nome += QStringLiteral(".ini");
    // Names written for the original system use "\" as separator; both count as a folder part.
    // A bare name meets a file of the program folder in another letter case, as it did on the
    // original file system.
    if (!nome.contains(QLatin1Char('\\')) && !nome.contains(QLatin1Char('/')))
        nome = platform::ProgramFolder::file(nome);
    m_nomeFile = nome;
}

QString clsFileINI::percorso() const
{
    QString p = m_nomeFile;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString clsFileINI::Leggi(const QString& chiave, const QString& predefinito) const
{
    return platform::IniFile::read(percorso(), m_sezione, chiave, predefinito);
}

qint32 clsFileINI::ScriviInsieme(const QList<platform::IniFile::Entry>& chiavi)
{
    QString motivo;
    if (platform::IniFile::write(percorso(), chiavi, &motivo))
        return 1;
    platform::MsgBox(QStringLiteral("Impossibile salvare le impostazioni nel file di configurazione ") + percorso()
                         + QStringLiteral(" (") + motivo
                         + QStringLiteral("): il file resta com'era e le modifiche non saranno ritrovate al "
                                          "prossimo avvio del programma."),
                     platform::Msg::Exclamation | platform::Msg::OkOnly, QStringLiteral("File di configurazione"));
    return 0;
}

namespace {
std::unique_ptr<clsFileINI>& istanza()
{
    static std::unique_ptr<clsFileINI> file;
    return file;
}
} // namespace

clsFileINI& gFileINI()
{
    auto& file = istanza();
    if (!file)
        file = std::make_unique<clsFileINI>();
    return *file;
}

void RilasciaFileINI()
{
    istanza().reset();
}
