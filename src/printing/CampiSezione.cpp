/*
 * Fills the placeholders of a document from database values, with the section's trap deciding how
 * a failing step is treated. A field passes through the view's shared Elemento: one step builds
 * the text there, a second substitutes it into the document. The free functions open and close the
 * filtered recordsets and turn column values into the text forms that those steps print.
 */
#include "printing/CampiSezione.h"

#include "printing/mdStampa_Word.h"

#include "core/DataEnvironment.h"
#include "core/Numeri.h"
#include "platform/Docx.h"
#include "platform/Errore.h"
#include "platform/Recordset.h"

CampiSezione::CampiSezione(PassiSezione& vista, platform::Docx& documento, TrappolaSezione trappola)
    : m_vista(vista)
    , m_documento(documento)
    , m_trappola(trappola)
{
}

void CampiSezione::passo(const std::function<void()>& azione)
{
    switch (m_trappola) {
    case TrappolaSezione::Domanda:
        m_vista.passo(azione);
        break;
    case TrappolaSezione::Operatore:
        m_vista.passo(azione, false);
        break;
    case TrappolaSezione::Corso:
        m_vista.passoCorso(azione);
        break;
    }
}

void CampiSezione::campo(const QString& segnaposto, const std::function<QString()>& valore)
{
    // Elemento still holds the previous field's text, which the second step would print if valore
    // failed.
    m_vista.Elemento.clear();
    passo([&] { m_vista.Elemento = valore(); });
    passo([&] { SostituisciSegnaposto(m_documento, m_vista.Elemento, segnaposto, QString(), 0, false, false); });
}

void CampiSezione::colonne(platform::Recordset& rs,
                           std::initializer_list<std::pair<const char*, const char*>> segnapostoColonna)
{
    for (const auto& [segnaposto, colonna] : segnapostoColonna)
        campo(QLatin1String(segnaposto), [&rs, colonna] { return ValoreTesto(rs.value(QLatin1String(colonna))); });
}

void CampiSezione::casella(const QString& segnaposto, const std::function<bool()>& spuntata)
{
    bool si = false;
    passo([&] { si = spuntata(); });
    passo([&] { SegnaCasella(m_documento, segnaposto, si); });
}

void CampiCorsoSede(CampiSezione& campi, const QString& corso)
{
    platform::Recordset& corsi = DE().rs(QStringLiteral("QryCorsi"));
    campi.campo(QStringLiteral("<ProgCorso>"), [&] { return corso; });
    // A Null site throws inside the step, so the trap handles it, while a Null CompoResp below
    // just prints as empty text.
    campi.campo(QStringLiteral("<ProgSede>"), [&] { return TestoDiretto(corsi.value(QStringLiteral("SedeInteressata"))); });
    campi.campo(QStringLiteral("<n2>"), [&] { return ValoreTesto(corsi.value(QStringLiteral("CompoResp"))); });
}

void ApriComando(platform::Recordset& rs, const QString& comando, const platform::Filter& filtro)
{
    if (rs.isOpen())
        rs.close();
    rs.setFilter(filtro);
    rs.openTable(comando);
}

void ChiudiComando(platform::Recordset& rs)
{
    // Cleared even when the recordset is not open, so a failed opening leaves no filter behind for
    // the next user of the command.
    rs.clearFilter();
    if (rs.isOpen())
        rs.close();
}

bool CampiSezione::segnaposto(const QString& segnaposto)
{
    bool trovato = false;
    passo([&] {
        // Set before the typing, so the answer stays true if typeText then fails and the step
        // absorbs the error.
        trovato = m_documento.find(segnaposto);
        if (trovato)
            m_documento.typeText(QString());
    });
    return trovato;
}

QString TestoDiretto(const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull())
        throw Errore(Errore::UsoNonValidoNull, QStringLiteral("Uso non valido di Null"));
    return Numeri::TestoColonna(valore);
}

QString ConInterruzioni(const QString& testo)
{
    QString out = testo;
    // The pair goes first: replaced singly, the CR and LF of "a\r\nb" would give two breaks
    // instead of one.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\v"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\v'));
    out.replace(QLatin1Char('\n'), QLatin1Char('\v'));
    return out;
}

QString ValoreTesto(const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull())
        return {};
    // Text returns before the numeric branch, so a code stored as "12" gets no leading blank.
    if (valore.typeId() == QMetaType::QString)
        return valore.toString();
    if (const std::optional<double> numero = Numeri::NumeroColonna(valore)) {
        QString testo = Numeri::TestoNumero(*numero);
        // For example, "12,5" becomes "12.5" and is returned as " 12.5"; zero counts as not
        // negative and gets the blank too.
        testo.replace(QLatin1Char(','), QLatin1Char('.'));
        return *numero >= 0 ? QStringLiteral(" ") + testo : testo;
    }
    return valore.toString();
}
