#include "core/FiltriInput.h"

#include "platform/Cp1252.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

QChar Maiuscolo(QChar codice)
{
    const QChar upper = codice.toUpper();
    if (upper == codice)
        return codice;
    // The capital must exist in the single-byte code page (µ has none there, its Unicode capital
    // is Greek).
    const QByteArray encoded = platform::Cp1252::encode(QString(upper));
    if (encoded.size() != 1 || (encoded.at(0) == '?' && upper != QLatin1Char('?')))
        return codice;
    return upper;
}

int SoloNumeri(int codice, bool soloInteri)
{
    if (codice == 8 || (codice >= '0' && codice <= '9'))
        return codice;
    if (!soloInteri) {
        if (codice == ',')
            return codice;
        if (codice == '.')
            return ',';
    }
    if (codice == 13)
        return 0;
    platform::Beep();
    platform::MsgBox(QStringLiteral("Carattere non numerico"), platform::Msg::Information,
                     QStringLiteral("Campo Numerico"));
    return 0;
}

namespace {

// The key code a key press hands to the filter, or -1 for keys that the filters leave alone
// (navigation, Delete, shortcuts with Ctrl or Alt, keys without text).
int codiceTasto(const QKeyEvent* ev)
{
    if (ev->key() == Qt::Key_Backspace)
        return 8;
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter)
        return 13;
    if (ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return -1;
    const QString text = ev->text();
    if (text.size() != 1 || text.at(0).category() == QChar::Other_Control)
        return -1;
    return text.at(0).unicode();
}

// Hands the watched field the same key with another character in place of the typed one.
void mandaCarattere(QObject* watched, const QKeyEvent* ev, QChar carattere)
{
    QKeyEvent sostituto(ev->type(), ev->key(), ev->modifiers(), QString(carattere),
                        ev->isAutoRepeat(), ev->count());
    QCoreApplication::sendEvent(watched, &sostituto);
}

} // namespace

FiltroMaiuscolo::FiltroMaiuscolo(QObject* parent) : QObject(parent) {}

bool FiltroMaiuscolo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* ev = static_cast<QKeyEvent*>(event);
    const int codice = codiceTasto(ev);
    if (codice <= 13)
        return false;
    const QChar typed(codice);
    const QChar upper = Maiuscolo(typed);
    if (upper == typed)
        return false;
    mandaCarattere(watched, ev, upper);
    return true;
}

FiltroSoloNumeri::FiltroSoloNumeri(bool soloInteri, QObject* parent)
    : QObject(parent), m_soloInteri(soloInteri)
{
}

bool FiltroSoloNumeri::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* ev = static_cast<QKeyEvent*>(event);
    const int codice = codiceTasto(ev);
    if (codice < 0)
        return false;
    const int risultato = SoloNumeri(codice, m_soloInteri);
    if (risultato == 0)
        return true;
    if (risultato == codice)
        return false;
    mandaCarattere(watched, ev, QChar(risultato));
    return true;
}

void MettiMaiuscolo(QWidget* campo)
{
    campo->installEventFilter(new FiltroMaiuscolo(campo));
}

void MettiSoloNumeri(QWidget* campo, bool soloInteri)
{
    campo->installEventFilter(new FiltroSoloNumeri(soloInteri, campo));
}
