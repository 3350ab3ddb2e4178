#include "core/Griglia.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// A window holding one grid with a name column between short ones, as the lists of members and
// partners have it.
struct FinestraConGriglia {
    QWidget finestra;
    QTableWidget* griglia = NuovaGriglia(&finestra, QStringLiteral("griglia"),
                                         {QStringLiteral("Gruppo operatore"), QStringLiteral("Denominazione operatore"),
                                          QStringLiteral("Capofila"), QStringLiteral("Comp.Interessata")});

    FinestraConGriglia()
    {
        auto* v = new QVBoxLayout(&finestra);
        v->addWidget(griglia);
    }

    void riempi(const QString& nome)
    {
        griglia->setRowCount(1);
        const QStringList testi = {QStringLiteral("B"), nome, QStringLiteral("No"), QStringLiteral("1")};
        for (int c = 0; c < testi.size(); ++c)
            griglia->setItem(0, c, new QTableWidgetItem(testi.at(c)));
        AdattaColonne(griglia);
    }

    void mostra(int larghezza)
    {
        finestra.resize(larghezza, 300);
        finestra.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
        QCoreApplication::processEvents();
    }

    // The headings that do not show whole inside the grid.
    std::string intestazioniTagliate() const
    {
        QStringList tagliate;
        const QHeaderView* h = griglia->horizontalHeader();
        for (int c = 0; c < h->count(); ++c) {
            const int fine = h->sectionViewportPosition(c) + h->sectionSize(c);
            if (h->sectionSize(c) < h->sectionSizeHint(c) || fine > h->viewport()->width())
                tagliate << griglia->horizontalHeaderItem(c)->text();
        }
        return tagliate.join(QStringLiteral(", ")).toStdString();
    }
};

const QString kNomeLungo = QStringLiteral("CONSORZIO INTERCOMUNALE PER LA FORMAZIONE PROFESSIONALE E L'ORIENTAMENTO "
                                          "DELLE VALLI DEL CANAVESE");

// Catches a long name that pushes the headings after it out of the grid at the window's size (the
// last one was readable only by scrolling sideways), and a name column that stays shortened once
// the window is made wide enough for it.
TEST(AdattaColonne, ALongNameGivesWayToTheHeadingsAndComesBackInAWideWindow)
{
    FinestraConGriglia f;
    f.riempi(kNomeLungo);
    f.mostra(500);
    EXPECT_EQ(f.intestazioniTagliate(), "");
    const int contenuto = f.griglia->fontMetrics().horizontalAdvance(kNomeLungo);
    EXPECT_LT(f.griglia->horizontalHeader()->sectionSize(1), contenuto) << "the name column kept its whole text";

    f.finestra.resize(1200, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.intestazioniTagliate(), "");
    EXPECT_GE(f.griglia->horizontalHeader()->sectionSize(1), contenuto);
}

// Catches a grid narrower than its headings: the window it sits in opens wide enough for all of them.
TEST(AdattaColonne, TheWindowOpensWideEnoughForEveryHeading)
{
    FinestraConGriglia f;
    f.riempi(QStringLiteral("BREVE"));
    f.mostra(100);
    EXPECT_GT(f.finestra.width(), 100);
    EXPECT_EQ(f.intestazioniTagliate(), "");
}

} // namespace
