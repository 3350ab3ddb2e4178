#include "platform/Errore.h"

Errore::Errore(qint64 numero, QString descrizione)
    : m_numero(numero), m_descrizione(std::move(descrizione)),
      m_what((QString::number(numero) + QStringLiteral(" - ") + m_descrizione).toUtf8())
{
}

QString Errore::numeroTesto() const
{
    if (m_numero > 0x7FFFFFFF && m_numero <= 0xFFFFFFFF)
        return QString::number(static_cast<qint32>(static_cast<quint32>(m_numero)));
    return QString::number(m_numero);
}

const char* Errore::what() const noexcept
{
    return m_what.constData();
}
