#include "platform/Errore.h"

Errore::Errore(qint64 numero, QString descrizione, int codiceNativo)
    : m_numero(numero), m_descrizione(std::move(descrizione)), m_codiceNativo(codiceNativo),
      m_what((QString::number(numero) + QStringLiteral(" - ") + m_descrizione).toUtf8())
{
}

QString Errore::numeroTesto() const
{
    if (m_numero > 0x7FFFFFFF && m_numero <= 0xFFFFFFFF)
        return QString::number(static_cast<qint32>(static_cast<quint32>(m_numero)));
    return QString::number(m_numero);
}

QString Errore::testoBox() const
{
    return QStringLiteral("Errore ") + numeroTesto() + QStringLiteral("\r\n") + m_descrizione;
}

const char* Errore::what() const noexcept
{
    return m_what.constData();
}

bool Errore::chiaveDuplicata() const
{
    // SQLITE_CONSTRAINT_PRIMARYKEY and SQLITE_CONSTRAINT_UNIQUE.
    return m_codiceNativo == 1555 || m_codiceNativo == 2067;
}
