#include "core/ParolaCampo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>

#include <algorithm>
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

// What a label shows: its text where it is drawn, its picture; the whole label when it has a frame
// (a field shown as a label) or a text laid out as rich text.
QRect contenutoEtichetta(const QLabel& l)
{
    if (l.frameShape() != QFrame::NoFrame)
        return l.rect();
    const bool ricco = l.textFormat() == Qt::RichText
                       || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text()));
    if (!l.pixmap().isNull() || ricco)
        return l.contentsRect();
    if (l.text().isEmpty())
        return {};
    const int m = l.margin();
    const QRect area = l.contentsRect().adjusted(m, m, -m, -m);
    const int modo = int(l.alignment()) | (l.wordWrap() ? int(Qt::TextWordWrap) : 0) | int(Qt::TextShowMnemonic);
    return l.fontMetrics().boundingRect(area, modo, l.text()).intersected(l.rect());
}

// The title of a frame, where the style draws it.
QRect titoloCornice(const QGroupBox& g)
{
    QStyleOptionGroupBox opzioni;
    opzioni.initFrom(&g);
    opzioni.text = g.title();
    opzioni.lineWidth = 1;
    opzioni.textAlignment = g.alignment();
    opzioni.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g.isCheckable())
        opzioni.subControls |= QStyle::SC_GroupBoxCheckBox;
    opzioni.features = g.isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    QRect titolo = g.style()->subControlRect(QStyle::CC_GroupBox, &opzioni, QStyle::SC_GroupBoxLabel, &g);
    if (g.isCheckable())
        titolo |= g.style()->subControlRect(QStyle::CC_GroupBox, &opzioni, QStyle::SC_GroupBoxCheckBox, &g);
    return titolo;
}

// A control counted whole: a box, a button, a list, a tab bar, a bar; or any other widget that takes
// the focus and holds nothing of its window that does.
bool controllo(const QWidget& w)
{
    if (qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QAbstractButton*>(&w)
        || qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w)
        || qobject_cast<const QAbstractItemView*>(&w) || qobject_cast<const QTextEdit*>(&w)
        || qobject_cast<const QPlainTextEdit*>(&w) || qobject_cast<const QTabBar*>(&w)
        || qobject_cast<const QAbstractSlider*>(&w) || qobject_cast<const QProgressBar*>(&w))
        return true;
    if (w.focusPolicy() == Qt::NoFocus)
        return false;
    const QList<QWidget*> dentro = w.findChildren<QWidget*>();
    return std::none_of(dentro.cbegin(), dentro.cend(), [&w](const QWidget* c) {
        return c->window() == w.window() && c->focusPolicy() != Qt::NoFocus;
    });
}

} // namespace

QRect PostoParola(const QRect& casella, const QSize& parola, const QList<QRect>& occupati, const QRect& schermo)
{
    const int w = parola.width();
    const int h = parola.height();
    // The edges a word in a place that grows no nearer rests against: the box's, the screen's, or
    // those of what it must not cover. Under the box first, then beside it (vertically centred),
    // then above it; at the box's left edge first.
    QList<int> sinistre{casella.left(), casella.right() + 1 + Distacco, casella.left() - Distacco - w,
                        casella.right() + 1 - w, schermo.left(), schermo.right() + 1 - w};
    QList<int> alti{casella.bottom() + 1 + Distacco, casella.top() + (casella.height() - h) / 2,
                    casella.top() - Distacco - h, schermo.top(), schermo.bottom() + 1 - h};
    for (const QRect& r : occupati) {
        sinistre << r.right() + 1 + Distacco << r.left() - Distacco - w;
        alti << r.bottom() + 1 + Distacco << r.top() - Distacco - h;
    }
    QList<std::tuple<qint64, qsizetype, qsizetype>> posti;   // how far from the box, and the edges
    for (qsizetype a = 0; a < alti.size(); ++a) {
        for (qsizetype s = 0; s < sinistre.size(); ++s) {
            const QRect r(sinistre[s], alti[a], w, h);
            if (!schermo.contains(r))
                continue;
            const qint64 dx = std::max({0, casella.left() - r.right() - 1, r.left() - casella.right() - 1});
            const qint64 dy = std::max({0, casella.top() - r.bottom() - 1, r.top() - casella.bottom() - 1});
            posti.append({dx * dx + dy * dy, a, s});
        }
    }
    std::sort(posti.begin(), posti.end());
    for (const auto& [distanza, a, s] : std::as_const(posti)) {
        const QRect r(sinistre[s], alti[a], w, h);
        const auto copre = [&r](const QRect& parte) { return parte.intersects(r); };
        if (!r.intersects(casella) && std::none_of(occupati.cbegin(), occupati.cend(), copre))
            return r;
    }
    // No place is free: under the box, on the screen.
    const int x = std::clamp(casella.left(), schermo.left(), std::max(schermo.left(), schermo.right() + 1 - w));
    const int y = std::clamp(casella.bottom() + 1 + Distacco, schermo.top(), std::max(schermo.top(), schermo.bottom() + 1 - h));
    return QRect(x, y, w, h);
}

QList<QRect> FigureEControlli(const QWidget& finestra)
{
    QList<QRect> parti;
    // The title bar, where the window manager frames the window.
    const QRect cornice = finestra.frameGeometry();
    const QPoint interno = finestra.mapToGlobal(QPoint(0, 0));
    if (interno.y() > cornice.top())
        parti << QRect(cornice.left(), cornice.top(), cornice.width(), interno.y() - cornice.top());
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
            if (const QRect contenuto = contenutoEtichetta(*l); !contenuto.isEmpty())
                parti << contenuto.translated(origine);
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            if (!g->title().isEmpty())
                parti << titoloCornice(*g).translated(origine);
        } else if (controllo(*w)) {
            contati.insert(w);
            parti << QRect(origine, w->size());
        }
    }
    return parti;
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
    adjustSize();
    const QRect casella(campo->mapToGlobal(QPoint(0, 0)), campo->size());
    const QScreen* schermo = campo->screen();
    const QRect area = schermo ? schermo->availableGeometry() : finestra->frameGeometry();
    move(PostoParola(casella, size(), FigureEControlli(*finestra), area).topLeft());

    m_campo = campo;
    m_finestra = finestra;
    campo->installEventFilter(this);
    finestra->installEventFilter(this);
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        m_testoCambiato = connect(l, &QLineEdit::textChanged, this, &ParolaCampo::nascondi);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(campo))
        m_testoCambiato = connect(p, &QPlainTextEdit::textChanged, this, &ParolaCampo::nascondi);
    else if (auto* t = qobject_cast<QTextEdit*>(campo))
        m_testoCambiato = connect(t, &QTextEdit::textChanged, this, &ParolaCampo::nascondi);
    m_distrutto = connect(campo, &QObject::destroyed, this, &ParolaCampo::nascondi);
    show();
    raise();
    m_durata.start(Durata);
    emit detta(parola);
}

void ParolaCampo::nascondi()
{
    m_durata.stop();
    disconnect(m_testoCambiato);
    disconnect(m_distrutto);
    if (m_campo)
        m_campo->removeEventFilter(this);
    if (m_finestra)
        m_finestra->removeEventFilter(this);
    m_campo = nullptr;
    m_finestra = nullptr;
    hide();
}

bool ParolaCampo::eventFilter(QObject* oggetto, QEvent* e)
{
    bool va = false;
    if (oggetto == m_campo)
        va = e->type() == QEvent::FocusOut || e->type() == QEvent::Hide;
    if (oggetto == m_finestra)
        va = va || e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Hide
             || e->type() == QEvent::Close || e->type() == QEvent::WindowDeactivate;
    if (va)
        nascondi();
    return false;
}
