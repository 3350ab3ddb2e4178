#include "core/Griglia.h"

#include "core/FuocoDopoRifiuto.h"
#include "platform/Filter.h"
#include "platform/HighlightedRow.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

QString testoValore(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    return v.toString();
}

// Fits a grid's columns to what it shows. Measuring a column's texts costs per row measured, so
// only the rows in view are measured, once per showing: when the grid comes on screen and when it
// is filled while on screen. A change of size shares out again the widths measured then.
class AdattaColonneGriglia : public QObject {
public:
    explicit AdattaColonneGriglia(QTableView* griglia) : QObject(griglia), m_griglia(griglia)
    {
        setObjectName(QStringLiteral("AdattaColonneGriglia"));
        griglia->installEventFilter(this);
        griglia->viewport()->installEventFilter(this);
    }

    // A new fill: measured now when the grid is on screen, else when it comes on screen.
    void riempita()
    {
        m_misurate.clear();
        if (m_griglia->isVisible())
            adatta();
    }

    void adatta()
    {
        if (m_dentro)
            return;
        m_dentro = true;
        if (m_misurate.size() != m_griglia->horizontalHeader()->count())
            misura();
        distribuisci();
        m_dentro = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched == m_griglia && event->type() == QEvent::Show)
            || (watched == m_griglia->viewport() && event->type() == QEvent::Resize && m_griglia->isVisible()))
            adatta();
        return false;
    }

private:
    // The width each column needs for its heading and for the texts of the rows in view.
    void misura()
    {
        QHeaderView* intestazione = m_griglia->horizontalHeader();
        QHeaderView* righe = m_griglia->verticalHeader();
        const int totale = m_griglia->model() ? m_griglia->model()->rowCount(m_griglia->rootIndex()) : 0;
        const int prima = qMax(0, righe->visualIndexAt(0));
        int ultima = righe->visualIndexAt(m_griglia->viewport()->height());
        if (ultima < 0)
            ultima = totale - 1;
        const int inVista = qMax(0, ultima - prima + 1);
        const int precisione = intestazione->resizeContentsPrecision();
        // The view measures from its first row in view for as many rows as the precision allows.
        intestazione->setResizeContentsPrecision(inVista);
        m_misurate.clear();
        for (int c = 0; c < intestazione->count(); ++c) {
            int larghezza = intestazione->sectionSizeHint(c);
            if (inVista > 0 && !intestazione->isSectionHidden(c))
                larghezza = qMax(larghezza, static_cast<const QAbstractItemView*>(m_griglia)->sizeHintForColumn(c));
            m_misurate << larghezza;
        }
        intestazione->setResizeContentsPrecision(precisione);
    }

    void distribuisci()
    {
        QHeaderView* intestazione = m_griglia->horizontalHeader();
        const int ultima = intestazione->count() - 1;
        for (int c = 0; c < ultima; ++c) {
            // To heading and contents, never narrower than it was.
            if (!intestazione->isSectionHidden(c) && intestazione->sectionSize(c) < m_misurate.at(c))
                intestazione->resizeSection(c, m_misurate.at(c));
        }
        if (ultima < 0)
            return;
        const auto altre = [&] {
            int larghezza = 0;
            for (int c = 0; c < ultima; ++c)
                larghezza += intestazione->isSectionHidden(c) ? 0 : intestazione->sectionSize(c);
            return larghezza;
        };
        const int serve = intestazione->sectionSizeHint(ultima);
        const int spazio = m_griglia->viewport()->width();
        // Where texts of the rows leave too little room for the last heading, the columns widest
        // beyond their headings give it up: their texts are shortened, a heading never.
        for (int eccesso = altre() + serve - spazio; eccesso > 0;) {
            int larga = -1;
            int avanzo = 0;
            for (int c = 0; c < ultima; ++c) {
                const int oltre = intestazione->sectionSize(c) - intestazione->sectionSizeHint(c);
                if (!intestazione->isSectionHidden(c) && oltre > avanzo) {
                    larga = c;
                    avanzo = oltre;
                }
            }
            if (larga < 0)
                break;
            // Down to the next widest, so that several wide columns share the loss.
            int seconda = 0;
            for (int c = 0; c < ultima; ++c) {
                if (c != larga && !intestazione->isSectionHidden(c))
                    seconda = qMax(seconda, intestazione->sectionSize(c) - intestazione->sectionSizeHint(c));
            }
            const int togli = qMin(eccesso, qMax(1, avanzo - seconda));
            intestazione->resizeSection(larga, intestazione->sectionSize(larga) - togli);
            eccesso -= togli;
        }
        // The last column takes the room left, unless that is less than it needs (a window made
        // narrower by hand): then the grid scrolls sideways instead of cutting it.
        const bool stretta = altre() + serve > spazio;
        intestazione->setStretchLastSection(!stretta);
        if (stretta)
            intestazione->resizeSection(ultima, m_misurate.at(ultima));
    }

    QTableView* m_griglia;
    QList<int> m_misurate;   // by column, for the rows in view when last measured; empty: to measure
    bool m_dentro = false;
};

} // namespace

QTableWidget* NuovaGriglia(QWidget* genitore, const QString& nome, const QStringList& intestazioni)
{
    auto* g = new QTableWidget(0, static_cast<int>(intestazioni.size()), genitore);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(intestazioni);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    platform::keepCurrentRowHighlighted(g);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    AdattaColonne(g);
    return g;
}

void AdattaColonne(QTableView* griglia)
{
    auto* adatta = griglia->findChild<AdattaColonneGriglia*>(QStringLiteral("AdattaColonneGriglia"),
                                                             Qt::FindDirectChildrenOnly);
    if (!adatta)
        adatta = new AdattaColonneGriglia(griglia);

    // Room for every heading at once, with the frame and a vertical scroll bar that the rows may
    // bring: the window's layout grows the grid (and the window) to it, so that no heading is
    // cut at the size the window opens with.
    QHeaderView* intestazione = griglia->horizontalHeader();
    int intestazioni = 0;
    for (int c = 0; c < intestazione->count(); ++c)
        intestazioni += intestazione->isSectionHidden(c) ? 0 : intestazione->sectionSizeHint(c);
    const int cornice = 2 * griglia->frameWidth() + griglia->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, griglia)
                        + (griglia->verticalHeader()->isVisible() ? griglia->verticalHeader()->width() : 0);
    griglia->setMinimumWidth(intestazioni + cornice);

    adatta->riempita();
}

QString TestoSiNo(const QVariant& valore)
{
    return (valore.isValid() && !valore.isNull() && valore.toLongLong() != 0) ? QStringLiteral("Sì")
                                                                             : QStringLiteral("No");
}

QString TestoCodice(const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull() || valore.toLongLong() == 0)
        return {};
    return valore.toString();
}

void RiempiGriglia(QTableWidget* griglia, platform::Recordset& rs, const QStringList& colonne,
                   const QList<TestoCella>& testi)
{
    const int posizione = rs.absolutePosition();
    griglia->clearContents();
    griglia->setRowCount(rs.recordCount());
    int riga = 0;
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        while (!rs.eof()) {
            for (int c = 0; c < colonne.size(); ++c) {
                const QVariant valore = rs.value(colonne.at(c));
                const TestoCella testo = c < testi.size() ? testi.at(c) : nullptr;
                auto* cella = new QTableWidgetItem(testo ? testo(valore) : testoValore(valore));
                cella->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                griglia->setItem(riga, c, cella);
            }
            ++riga;
            rs.moveNext();
        }
        rs.moveFirst();
        for (int i = 1; i < posizione; ++i)
            rs.moveNext();
    }
    AdattaColonne(griglia);
    AllineaGriglia(griglia, rs);
}

void AllineaGriglia(QTableWidget* griglia, platform::Recordset& rs)
{
    const int posizione = rs.absolutePosition();
    if (posizione > 0 && posizione <= griglia->rowCount()) {
        griglia->setCurrentCell(posizione - 1, 0);
        griglia->selectRow(posizione - 1);
    } else {
        griglia->setCurrentCell(-1, -1);
        griglia->clearSelection();
    }
}

void CercaNellaGriglia(QTableWidget* griglia, platform::Recordset& rs, const platform::Filter& criterio,
                       const QString& messaggio, const QString& titolo, QWidget* ricerca)
{
    const int rigaRicordata = griglia->currentRow();
    if (rs.recordCount() > 0 && rs.find(criterio, true)) {
        AllineaGriglia(griglia, rs);
        return;
    }
    // No row highlighted while the box says that none was found.
    RicercaVana(griglia, rs, criterio, rigaRicordata);
    MsgBox(messaggio, Msg::Exclamation, titolo);
    FuocoDopoRifiuto(ricerca);
}

void RicercaVana(QTableWidget* griglia, platform::Recordset& rs, const platform::Filter& criterio, int rigaRicordata)
{
    griglia->setCurrentCell(rigaRicordata, rigaRicordata < 0 ? -1 : 0);
    VaiARigaGriglia(griglia, rs);
    const int posizione = rs.absolutePosition();
    // The row passes when the search, looking from it, stops on it.
    if (posizione > 0 && rs.find(criterio, false) && rs.absolutePosition() == posizione)
        return;
    griglia->setCurrentCell(-1, -1);
    griglia->clearSelection();
    VaiARigaGriglia(griglia, rs);
}

void VaiARigaGriglia(QTableWidget* griglia, platform::Recordset& rs)
{
    const int riga = griglia->currentRow();
    if (rs.recordCount() == 0)
        return;
    rs.moveFirst();
    if (riga < 0) {
        rs.moveLast();
        rs.moveNext();
        return;
    }
    for (int i = 0; i < riga && !rs.eof(); ++i)
        rs.moveNext();
}

QString TestoColonna(const QTableWidget* griglia, int colonna)
{
    const int riga = griglia->currentRow();
    if (riga < 0)
        return {};
    const QTableWidgetItem* cella = griglia->item(riga, colonna);
    return cella ? cella->text() : QString();
}
