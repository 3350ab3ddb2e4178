#include "core/Immagini.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

// The resources live in the program's static library: naming the initialiser here makes the
// linker keep them in every program that loads the picture holder.
static void inizializzaRisorse()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

struct Archivio {
    bool caricata = false;
    QHash<QString, QPixmap> figure;   // key: the name in lower case
    QStringList nomi;
};

Archivio& archivio()
{
    static Archivio a;
    return a;
}

} // namespace

void Immagini::carica()
{
    Archivio& a = archivio();
    if (a.caricata)
        return;
    inizializzaRisorse();
    const QDir cartella(QStringLiteral(":/images"));
    for (const QFileInfo& info : cartella.entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        QPixmap figura(info.filePath());
        if (figura.isNull())
            continue;
        a.figure.insert(info.completeBaseName().toLower(), figura);
        a.nomi.append(info.completeBaseName());
    }
    a.caricata = true;
}

void Immagini::scarica()
{
    Archivio& a = archivio();
    a.figure.clear();
    a.nomi.clear();
    a.caricata = false;
}

bool Immagini::caricata()
{
    return archivio().caricata;
}

QPixmap Immagini::immagine(const QString& nome)
{
    carica();
    return archivio().figure.value(nome.toLower());
}

QIcon Immagini::icona(const QString& nome)
{
    const QPixmap figura = immagine(nome);
    return figura.isNull() ? QIcon() : QIcon(figura);
}

QPushButton* Immagini::pulsante(QWidget* genitore, const QString& nome, const QString& suggerimento,
                                const QString& figura)
{
    auto* b = new QPushButton(genitore);
    b->setObjectName(nome);
    b->setToolTip(suggerimento);
    b->setIcon(icona(figura));
    b->setIconSize(QSize(32, 32));
    b->setFixedSize(48, 44);
    b->setAutoDefault(false);
    return b;
}

void Immagini::abilita(QPushButton* pulsante, bool abilitato, const QString& figura)
{
    pulsante->setEnabled(abilitato);
    pulsante->setIcon(icona(abilitato ? figura : figura + QLatin1Char('D')));
}

QCursor Immagini::puntatore(const QString& nome)
{
    const QPixmap figura = immagine(nome);
    return figura.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(figura, 7, 1);
}

void Immagini::sfondo(QWidget& finestra, const QString& nome)
{
    const QPixmap figura = immagine(nome);
    if (figura.isNull())
        return;
    QPalette p = finestra.palette();
    p.setBrush(QPalette::Window, QBrush(figura));
    finestra.setPalette(p);
    finestra.setAutoFillBackground(true);
}

QStringList Immagini::nomi()
{
    carica();
    return archivio().nomi;
}
