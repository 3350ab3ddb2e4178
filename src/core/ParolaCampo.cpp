#include "core/ParolaCampo.h"

#include "platform/Captions.h"
#include "platform/Controls.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QTextEdit>
#include <QToolTip>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

namespace {

// A word no one has answered goes after this long, as a tool tip would.
constexpr int Durata = 10000;
// Between the word and what it stands beside.
constexpr int Distacco = 2;

QPointer<ParolaCampo>& esistente()
{
    static QPointer<ParolaCampo> parola;
    return parola;
}

// A control counted whole (platform::controlKind): a box, a button, a list, a tab bar, a bar.
bool controllo(const QWidget& w)
{
    return platform::controlKind(w) != platform::ControlKind::None;
}

} // namespace

namespace {

// How far apart two rectangles stand, squared: 0 when they meet.
qint64 distanza(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
    const qint64 dy = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
    return dx * dx + dy * dy;
}

// The places a word of size parola may take beside a box, inside its window and off the box,
// nearest the box first: those that grow no nearer it rest against an edge of the box, of the
// window or of what the word must not cover. Of two as near, under the box first, then beside it
// (vertically centred), then above it; at the box's left edge first.
QList<QRect> postiVicini(const QRect& casella, const QSize& parola, const Ingombri& ingombri, const QRect& finestra)
{
    const int w = parola.width();
    const int h = parola.height();
    QList<int> sinistre{casella.left(), casella.right() + 1 + Distacco, casella.left() - Distacco - w,
                        casella.right() + 1 - w, finestra.left(), finestra.right() + 1 - w};
    QList<int> alti{casella.bottom() + 1 + Distacco, casella.top() + (casella.height() - h) / 2,
                    casella.top() - Distacco - h, finestra.top(), finestra.bottom() + 1 - h};
    for (const QList<QRect>* parti : {&ingombri.controlli, &ingombri.figure}) {
        for (const QRect& r : *parti) {
            sinistre << r.right() + 1 + Distacco << r.left() - Distacco - w;
            alti << r.bottom() + 1 + Distacco << r.top() - Distacco - h;
        }
    }
    // Then against a caption, where the room between it and the box holds the word only with less
    // than the usual gap (the upload's sender box over the line that names its button).
    const qsizetype sinistreLarghe = sinistre.size();
    const qsizetype altiLarghi = alti.size();
    for (const QRect& r : ingombri.figure) {
        sinistre << r.right() + 1 << r.left() - w;
        alti << r.bottom() + 1 << r.top() - h;
    }
    // Whether the place takes a squeezed edge, how far from the box, and the edges.
    QList<std::tuple<bool, qint64, qsizetype, qsizetype>> ordine;
    for (qsizetype a = 0; a < alti.size(); ++a) {
        for (qsizetype s = 0; s < sinistre.size(); ++s) {
            const QRect r(sinistre[s], alti[a], w, h);
            if (finestra.contains(r) && !r.intersects(casella))
                ordine.append({a >= altiLarghi || s >= sinistreLarghe, distanza(r, casella), a, s});
        }
    }
    std::sort(ordine.begin(), ordine.end());
    QList<QRect> posti;
    posti.reserve(ordine.size());
    for (const auto& [stretto, daCasella, a, s] : std::as_const(ordine))
        posti.append(QRect(sinistre[s], alti[a], w, h));
    return posti;
}

qint64 areaCoperta(const QRect& r, const QList<QRect>& parti, const QRect& tranne = {})
{
    qint64 area = 0;
    for (const QRect& parte : parti) {
        if (parte != tranne) {
            const QRect comune = parte.intersected(r);
            area += qint64(comune.width()) * comune.height();
        }
    }
    return area;
}

} // namespace

QRect PostoParola(const QRect& casella, const QList<QSize>& forme, const Ingombri& ingombri, const QRect& finestra)
{
    if (forme.isEmpty())
        return {};
    QList<QList<QRect>> posti;
    for (const QSize& forma : forme)
        posti.append(postiVicini(casella, forma, ingombri, finestra));
    const auto copre = [](const QRect& r, const QList<QRect>& parti) {
        return std::any_of(parti.cbegin(), parti.cend(), [&r](const QRect& parte) { return parte.intersects(r); });
    };
    // Nearer the box than any other control, so that it is read as the box's word: a place that
    // covers nothing, in the word's first form (on one line) or, where the window leaves none,
    // wrapped on more lines; else one over figures only, never over a control.
    for (const bool ancheFigure : {false, true}) {
        for (const QList<QRect>& luoghi : std::as_const(posti)) {
            for (const QRect& r : luoghi) {
                if (copre(r, ingombri.controlli) || (!ancheFigure && copre(r, ingombri.figure)))
                    continue;
                const qint64 daCasella = distanza(r, casella);
                if (std::all_of(ingombri.controlli.cbegin(), ingombri.controlli.cend(),
                                [&](const QRect& c) { return c == casella || distanza(r, c) > daCasella; }))
                    return r;
            }
        }
    }
    // No such place in the window (a box among others with no room between them): against the
    // box, where it covers the least of the other controls, then of the figures; it goes at the
    // next key.
    std::optional<QRect> migliore;
    std::tuple<qint64, qint64> costoMigliore;
    for (const QList<QRect>& luoghi : std::as_const(posti)) {
        for (const QRect& r : luoghi) {
            if (distanza(r, casella) > Distacco * Distacco)
                break;
            const std::tuple<qint64, qint64> costo(areaCoperta(r, ingombri.controlli, casella),
                                                   areaCoperta(r, ingombri.figure));
            if (!migliore || costo < costoMigliore) {
                migliore = r;
                costoMigliore = costo;
            }
        }
    }
    if (migliore)
        return *migliore;
    // The window holds no place of the word's size beside the box (a window hardly larger than
    // the box): under it, as far inside the window as the word's size lets it stand.
    const QSize s = forme.first();
    const int x = std::clamp(casella.left(), finestra.left(), std::max(finestra.left(), finestra.right() + 1 - s.width()));
    const int y = std::clamp(casella.bottom() + 1 + Distacco, finestra.top(),
                             std::max(finestra.top(), finestra.bottom() + 1 - s.height()));
    return QRect(QPoint(x, y), s);
}

Ingombri FigureEControlli(const QWidget& finestra)
{
    Ingombri ingombri;
    // The list holds every widget before those inside it: a control counts whole, its parts with it.
    QSet<const QWidget*> contati;
    for (const QWidget* w : finestra.findChildren<QWidget*>()) {
        if (contati.contains(w->parentWidget())) {
            contati.insert(w);
            continue;
        }
        if (w->window() != &finestra || !w->isVisible())
            continue;
        const QPoint origine = w->mapToGlobal(QPoint(0, 0));
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            contati.insert(w);
            // A label with a frame shows a figure as a box does.
            if (l->frameShape() != QFrame::NoFrame)
                ingombri.controlli << QRect(origine, l->size());
            else if (const QRect contenuto = platform::labelContents(*l); !contenuto.isEmpty())
                ingombri.figure << contenuto.translated(origine);
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            if (!g->title().isEmpty())
                ingombri.figure << platform::groupBoxTitle(*g).translated(origine);
        } else if (controllo(*w)) {
            contati.insert(w);
            ingombri.controlli << QRect(origine, w->size());
        }
    }
    return ingombri;
}

ParolaCampo& ParolaCampo::unica()
{
    QPointer<ParolaCampo>& parola = esistente();
    if (!parola)
        parola = new ParolaCampo;
    return *parola;
}

ParolaCampo::ParolaCampo()
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("ParolaCampo"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    // Drawn as the desktop draws a tool tip.
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(2);
    m_durata.setSingleShot(true);
    connect(&m_durata, &QTimer::timeout, this, &ParolaCampo::nascondi);
}

void ParolaCampo::di(QWidget* campo, const QString& parola)
{
    const int turno = ++m_turno;
    m_inArrivo = campo;
    QTimer::singleShot(0, campo, [questa = QPointer<ParolaCampo>(this), campo, parola, turno] {
        if (questa && questa->m_turno == turno)
            questa->mostra(campo, parola);
    });
}

void ParolaCampo::togli(const QWidget* campo)
{
    ParolaCampo* parola = esistente();
    if (!parola || (campo && parola->m_campo != campo && parola->m_inArrivo != campo))
        return;
    ++parola->m_turno;
    parola->m_inArrivo = nullptr;
    parola->nascondi();
}

QWidget* ParolaCampo::campo() const
{
    return isVisible() ? m_campo.data() : nullptr;
}

void ParolaCampo::mostra(QWidget* campo, const QString& parola)
{
    nascondi();
    m_inArrivo = nullptr;
    if (!campo->isVisible())
        return;
    QWidget* finestra = campo->window();
    setText(parola);
    const QList<QSize> forme = formeParola();
    const QRect casella(campo->mapToGlobal(QPoint(0, 0)), campo->size());
    // The word is the box's and its window's: it stands inside that window, never over its title
    // bar or over the window behind, where it would read as that one's. What of the window lies
    // off the screen is no place for it either.
    QRect area(finestra->mapToGlobal(QPoint(0, 0)), finestra->size());
    if (const QScreen* schermo = campo->screen(); schermo && area.intersects(schermo->availableGeometry()))
        area = area.intersected(schermo->availableGeometry());
    const QRect posto = PostoParola(casella, forme, FigureEControlli(*finestra), area);
    setWordWrap(posto.size() != forme.first());
    resize(posto.size());
    move(posto.topLeft());

    m_campo = campo;
    m_finestra = finestra;
    campo->installEventFilter(this);
    // A click lands on the viewport of a text field, not on the field.
    if (auto* scorrevole = qobject_cast<QAbstractScrollArea*>(campo))
        scorrevole->viewport()->installEventFilter(this);
    finestra->installEventFilter(this);
    // Whatever the user does in the box after the refusal, a caret or a selection moved by a key or
    // by the mouse too, leaves in it a text that its rules took.
    if (auto* l = qobject_cast<QLineEdit*>(campo)) {
        m_collegamenti << connect(l, &QLineEdit::textChanged, this, &ParolaCampo::nascondi)
                       << connect(l, &QLineEdit::cursorPositionChanged, this, &ParolaCampo::nascondi)
                       << connect(l, &QLineEdit::selectionChanged, this, &ParolaCampo::nascondi);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(campo)) {
        m_collegamenti << connect(p, &QPlainTextEdit::textChanged, this, &ParolaCampo::nascondi)
                       << connect(p, &QPlainTextEdit::cursorPositionChanged, this, &ParolaCampo::nascondi)
                       << connect(p, &QPlainTextEdit::selectionChanged, this, &ParolaCampo::nascondi);
    } else if (auto* t = qobject_cast<QTextEdit*>(campo)) {
        m_collegamenti << connect(t, &QTextEdit::textChanged, this, &ParolaCampo::nascondi)
                       << connect(t, &QTextEdit::cursorPositionChanged, this, &ParolaCampo::nascondi)
                       << connect(t, &QTextEdit::selectionChanged, this, &ParolaCampo::nascondi);
    }
    m_collegamenti << connect(campo, &QObject::destroyed, this, &ParolaCampo::nascondi);
    show();
    raise();
    m_durata.start(Durata);
    emit detta(parola);
}

QList<QSize> ParolaCampo::formeParola()
{
    setWordWrap(false);
    const QSize unaRiga = sizeHint();
    QList<QSize> forme{unaRiga};
    // Wrapped on two and three lines, as narrow as each lets the words go: a box among others may
    // leave beside it a place of that shape only.
    const QFontMetrics fm = fontMetrics();
    const QSize contorno = unaRiga - fm.size(0, text());
    const int larghezza = fm.horizontalAdvance(text());
    // A word longer than the width asked for stands out of it: the text takes its bounding width.
    const auto riquadro = [&](int l) {
        return fm.boundingRect(QRect(0, 0, l, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap, text());
    };
    const int altoUnaRiga = riquadro(larghezza + 1).height();
    for (const int righe : {2, 3}) {
        for (int l = larghezza / righe; l < forme.last().width() - contorno.width(); l += 2) {
            const QRect r = riquadro(l);
            if (r.height() <= altoUnaRiga + (righe - 1) * fm.lineSpacing()) {
                if (r.height() > altoUnaRiga && std::max(l, r.width()) < forme.last().width() - contorno.width())
                    forme << QSize(std::max(l, r.width()), r.height()) + contorno;
                break;
            }
        }
    }
    return forme;
}

void ParolaCampo::nascondi()
{
    m_durata.stop();
    for (const QMetaObject::Connection& c : std::as_const(m_collegamenti))
        disconnect(c);
    m_collegamenti.clear();
    if (m_campo) {
        m_campo->removeEventFilter(this);
        if (auto* scorrevole = qobject_cast<QAbstractScrollArea*>(m_campo.data()))
            scorrevole->viewport()->removeEventFilter(this);
    }
    if (m_finestra)
        m_finestra->removeEventFilter(this);
    m_campo = nullptr;
    m_finestra = nullptr;
    hide();
}

bool ParolaCampo::eventFilter(QObject* oggetto, QEvent* e)
{
    bool va = false;
    // Any key the box gets but a modifier alone, before the box's rules see it: a key they refuse
    // tells its word again, after it.
    if (oggetto == m_campo && e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            break;
        default:
            va = true;
        }
    }
    if (oggetto == m_campo)
        va = va || e->type() == QEvent::FocusOut || e->type() == QEvent::Hide;
    // A click in the box, also one that leaves the caret where it was (after the text, where the
    // user clicks to go on typing): the user has turned to the box, and the word has been read.
    const auto* scorrevole = qobject_cast<const QAbstractScrollArea*>(m_campo.data());
    if ((oggetto == m_campo || (scorrevole && oggetto == scorrevole->viewport()))
        && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick))
        va = true;
    if (oggetto == m_finestra)
        va = va || e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Hide
             || e->type() == QEvent::Close || e->type() == QEvent::WindowDeactivate;
    if (va)
        nascondi();
    return false;
}
