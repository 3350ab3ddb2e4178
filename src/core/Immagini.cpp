#include "core/Immagini.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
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
    // key: the name in lower case. A picture is decoded the first time a window asks for it: a
    // start shows a handful of the pictures, and decoding all of them took a good part of it.
    QHash<QString, QString> file;
    QHash<QString, QPixmap> figure;
    // A pointer made from a picture converts it to the masks of a cursor: made once, shared by
    // every control that shows it.
    QHash<QString, QCursor> puntatori;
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
    // The suffix is compared by hand: a name filter would compile a regular expression at every start.
    const QDir cartella(QStringLiteral(":/images"));
    for (const QFileInfo& info : cartella.entryInfoList(QDir::Files, QDir::Name)) {
        if (info.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
            continue;
        a.file.insert(info.completeBaseName().toLower(), info.filePath());
        a.nomi.append(info.completeBaseName());
    }
    a.caricata = true;
}

void Immagini::scarica()
{
    Archivio& a = archivio();
    a.file.clear();
    a.figure.clear();
    a.puntatori.clear();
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
    Archivio& a = archivio();
    const QString chiave = nome.toLower();
    auto figura = a.figure.constFind(chiave);
    if (figura != a.figure.constEnd())
        return *figura;
    const auto file = a.file.constFind(chiave);
    if (file == a.file.constEnd())
        return {};
    // Every picture is a PNG, which Qt decodes itself. Told so, the reader does not load every
    // image format plugin installed (and the libraries behind them) to ask each whether it reads PNG.
    QImageReader lettore(*file, "png");
    lettore.setAutoDetectImageFormat(false);
    return *a.figure.insert(chiave, QPixmap::fromImage(lettore.read()));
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
    Archivio& a = archivio();
    const QString chiave = nome.toLower();
    const auto fatto = a.puntatori.constFind(chiave);
    if (fatto != a.puntatori.constEnd())
        return *fatto;
    const QPixmap figura = immagine(nome);
    return *a.puntatori.insert(chiave, figura.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(figura, 7, 1));
}

namespace {

// Paints a window's background picture tile by tile. Qt fills a tall area with a picture brush in
// parallel, starting a pool of threads at the first window that does it (several milliseconds of a
// start, more on a busy machine); one copy of the picture per tile costs a fraction of that. The
// window's palette keeps the picture for its children that fill their own background.
class Piastrelle : public QObject {
public:
    Piastrelle(QWidget& finestra, const QPixmap& figura) : QObject(&finestra), m_figura(figura)
    {
        setObjectName(QStringLiteral("Piastrelle"));
        finestra.setAttribute(Qt::WA_OpaquePaintEvent);
        finestra.installEventFilter(this);
    }
    void cambia(const QPixmap& figura) { m_figura = figura; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() != QEvent::Paint)
            return false;
        auto* finestra = static_cast<QWidget*>(oggetto);
        const QRect area = static_cast<QPaintEvent*>(evento)->rect();
        const QSize tessera = m_figura.deviceIndependentSize().toSize();
        if (tessera.isEmpty())
            return false;
        QPainter pittore(finestra);
        for (int y = area.top() - area.top() % tessera.height(); y <= area.bottom(); y += tessera.height()) {
            for (int x = area.left() - area.left() % tessera.width(); x <= area.right(); x += tessera.width())
                pittore.drawPixmap(x, y, m_figura);
        }
        return false;
    }

private:
    QPixmap m_figura;
};

} // namespace

void Immagini::sfondo(QWidget& finestra, const QString& nome)
{
    const QPixmap figura = immagine(nome);
    if (figura.isNull())
        return;
    QPalette p = finestra.palette();
    p.setBrush(QPalette::Window, QBrush(figura));
    finestra.setPalette(p);
    finestra.setAutoFillBackground(true);
    if (auto* piastrelle = finestra.findChild<Piastrelle*>(QStringLiteral("Piastrelle"), Qt::FindDirectChildrenOnly))
        piastrelle->cambia(figura);
    else
        new Piastrelle(finestra, figura);
}

QStringList Immagini::nomi()
{
    carica();
    return archivio().nomi;
}
