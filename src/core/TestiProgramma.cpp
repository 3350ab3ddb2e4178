/*
 * Supplies the windows with texts, versions and drawn button faces. The texts that change with the
 * call or the service come from the resource main_testi.ini, opened again at each request, while
 * fixed wording stands in the code. An entry missing from the resource gives an empty string.
 */
#include "core/TestiProgramma.h"

#include "core/Impostazioni.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QSettings>

TestiBando testiBando()
{
    QSettings risorsa(QStringLiteral(":/main_testi.ini"), QSettings::IniFormat);
    risorsa.beginGroup(QStringLiteral("Bando"));
    // The braces fill the fields in the order the struct declares them; both are strings, so
    // swapping them would still compile.
    return {risorsa.value(QStringLiteral("Titolo")).toString(), risorsa.value(QStringLiteral("Descrizione")).toString()};
}

QString leggiVersione()
{
    return Impostazioni::Versione.leggi();
}

QString versioneProgramma()
{
    const QString versione = QCoreApplication::applicationVersion();
    // The application version is empty until something sets it at start; 1.0.0 then keeps the
    // three-part form.
    return versione.isEmpty() ? QStringLiteral("1.0.0") : versione;
}

QString filtroBaseDati()
{
    return QStringLiteral("Base dati del programma (*.mdb)");
}

QString titoloSceltaBaseDati()
{
    return QStringLiteral("Scegliere il database");
}

ServerPosta serverPosta()
{
    QSettings risorsa(QStringLiteral(":/main_testi.ini"), QSettings::IniFormat);
    risorsa.beginGroup(QStringLiteral("Posta"));
    return {risorsa.value(QStringLiteral("ServerAssistenza")).toString(),
            risorsa.value(QStringLiteral("ServerAssistenzaInterno")).toString()};
}

QString indirizzoCertificato()
{
    QSettings risorsa(QStringLiteral(":/main_testi.ini"), QSettings::IniFormat);
    // The slash in the key names the group, so this reads Indirizzo under [Certificato], as
    // beginGroup would.
    return risorsa.value(QStringLiteral("Certificato/Indirizzo")).toString();
}

QPixmap figuraPulsante(FiguraPulsante figura, bool evidenziata)
{
    QPixmap pixmap(32, 32);
    // A new pixmap's content is undefined: without this fill, the corners outside the circle could
    // show garbage.
    pixmap.fill(Qt::transparent);
    QPainter pittore(&pixmap);
    pittore.setRenderHint(QPainter::Antialiasing);
    const QColor colore = figura == FiguraPulsante::Conferma ? QColor(0, 128, 0) : QColor(192, 0, 0);
    // Only the disc's fill changes under the mouse; the outline and the sign keep the full colour.
    pittore.setBrush(evidenziata ? colore.lighter(160) : QColor(224, 224, 224));
    pittore.setPen(QPen(colore, 1.5));
    // The circle spans 2 to 30 in a 32-pixel square, which leaves room for the outline's half
    // width (0.75) and its smoothed edge.
    pittore.drawEllipse(QRectF(2, 2, 28, 28));
    pittore.setPen(QPen(colore, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (figura == FiguraPulsante::Conferma) {
        pittore.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 21), QPointF(23, 11)}));
    } else {
        pittore.drawLine(QPointF(11, 11), QPointF(21, 21));
        pittore.drawLine(QPointF(21, 11), QPointF(11, 21));
    }
    return pixmap;
}

QString indirizzoPortale()
{
    QSettings risorsa(QStringLiteral(":/main_testi.ini"), QSettings::IniFormat);
    return risorsa.value(QStringLiteral("Portale/Indirizzo")).toString();
}

QString notaComponentiResponsabili()
{
    // The text ends with an open bracket, which the code after it closes behind the portal's
    // address.
    return QStringLiteral(" Le sedi occasionali sono ora associate alle singole Componenti e non più all’Operatore in "
                          "generale.\r\n"
                          "Questa lista contiene quindi le sole Componenti Attive per la sede occasionale selezionata.\r\n"
                          "\r\n"
                          "Per gestire le sedi occasionali di una Componente (attivarle/disattivarle, associarne di nuove),\r\n"
                          "si rimanda allo specifico applicativo web di Dravona, presente nell’elenco dei servizi\r\n"
                          "nell’area tematica della Formazione Professionale, sul portale Sistema Alboria (")
           + indirizzoPortale() + QLatin1Char(')');
}
