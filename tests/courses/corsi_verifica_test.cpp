// The course card's refusals as the user meets them: figures typed into the boxes, Salva, the
// message box, and the tab and the box that have the focus after it.

#include "courses/AmbienteCorsi.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

// A box on its tab, and what the user types into it ("" empties it).
struct Digitato {
    int scheda;
    const char* casella;
    const char* testo;
};

struct CasoScheda {
    const char* nome;
    std::vector<Digitato> digitati;
    std::vector<std::pair<const char*, const char*>> mostrati;   // what the card shows before Salva
    int schedaAlSalva;       // the tab in front when the user clicks Salva
    const char* messaggio;   // nullptr: the course is stored
    const char* memorizzato; // when stored: Param71P|Param71|ParamA1 of its row
    const char* campo;       // the box that has the focus after the refusal
    int scheda;              // the tab in front after the refusal
};

class CorsiVerificaTest : public AmbienteCorsi {
protected:
    // The card shown and active, so that the boxes take the focus as they do under the user's hand.
    Corsi& mostra()
    {
        Corsi& c = apri();
        c.mPrimaAttivazione = false;
        c.show();
        c.activateWindow();
        QApplication::processEvents();
        return c;
    }

    static void clicScheda(Corsi& c, int indice)
    {
        QTabBar* barra = c.SSTab1->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(indice).center());
        ASSERT_EQ(c.SSTab1->currentIndex(), indice);
    }

    // Enters the box, replaces what it shows with the text, typed key by key through its filter;
    // the next box or button the user reaches takes the focus from it.
    static void digita(Corsi& c, const Digitato& d)
    {
        clicScheda(c, d.scheda);
        auto* casella = c.findChild<QLineEdit*>(QLatin1String(d.casella));
        ASSERT_NE(casella, nullptr) << d.casella;
        casella->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), casella) << d.casella;
        casella->selectAll();
        if (*d.testo)
            QTest::keyClicks(casella, QString::fromUtf8(d.testo));
        else
            QTest::keyClick(casella, Qt::Key_Backspace);
        ASSERT_EQ(casella->text(), QString::fromUtf8(d.testo)) << d.casella;
    }
};

// Catches a refusal that names a figure it leaves empty (an emptied "X Allievi"), that refuses a
// figure other than the one it names or lets one through below it (b) at 49 %), or that brings
// forward a tab and a box other than the one it speaks of; and a course that the message's figures
// allow not being stored, b) at 50 % among them although the split's rounding took 2 cents from
// it, under the 44.770,38 of half the total.
TEST_F(CorsiVerificaTest, SalvaRefusesWithTheFigureComparedAndFocusesTheBoxAtFault)
{
    // Hours at the institution 400 and design 1.140,75: a total of 89.540,75.
    const std::vector<Digitato> totale89540 = {{1, "txtOreFF", "400"}, {2, "txtProgettazione", "1140,75"}};
    auto conQuote = [&totale89540](const char* a, const char* b, const char* e) {
        std::vector<Digitato> d = totale89540;
        d.push_back({2, "txt70P", a});
        d.push_back({2, "txt71P", b});
        d.push_back({2, "txt74P", e});
        return d;
    };
    const CasoScheda casi[] = {
        {"X Allievi svuotato, Salva da un'altra scheda", {{2, "TxtNumAllC", ""}}, {}, 0,
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso: la casella 'X Allievi' della voce "
         "'Formazione c/o l'istituzione Formativa' è vuota.",
         nullptr, "TxtNumAllC", 2},
        {"X Allievi oltre gli allievi previsti", {{2, "TxtNumAllC", "16"}}, {}, 2,
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso 16", nullptr, "txtNumAll", 1},
        {"b al 50 % meno i centesimi dell'arrotondamento", conQuote("10", "50", "20"),
         {{"lblTot", "89.540,75"}, {"txt71", "44.770,36"}, {"lblTotAnno", "89.540,75"}}, 2, nullptr, "50|44770.36|14.5",
         "", 0},
        {"b al 49 %", conQuote("11", "49", "20"), {{"txt71", "43.874,96"}, {"lblTotAnno", "89.540,75"}}, 2,
         "La percentuale riferita ai Costi di realizzazione non può essere inferiore al 50% della spesa totale: 44.770,38",
         nullptr, "txt71P", 2},
        {"b al 51 %", conQuote("9", "51", "20"), {{"txt71", "45.665,77"}, {"lblTotAnno", "89.540,75"}}, 2, nullptr,
         "51|45665.77|14.5", "", 0},
        {"A1 un centesimo oltre il massimale, Salva dalle ore", {{2, "txtA1", "14,51"}}, {}, 1,
         "Il parametro 'A1' delle spese non deve superare i 14,50 euro.", nullptr, "txtA1", 2},
        {"A1 un centesimo sotto il massimale", {{2, "txtA1", "14,49"}}, {}, 1, nullptr, "50|33802.5|14.49", "", 0},
    };
    for (const CasoScheda& caso : casi) {
        SCOPED_TRACE(caso.nome);
        esegui(QStringLiteral("DELETE FROM CorsiProp"));
        corsoValido(QStringLiteral("0001"));
        Corsi& c = mostra();
        ASSERT_EQ(c.lblCorso->text(), "0001");
        for (const Digitato& d : caso.digitati)
            digita(c, d);
        clicScheda(c, caso.schedaAlSalva);
        for (const auto& [nome, testo] : caso.mostrati) {
            const auto* casella = c.findChild<QWidget*>(QLatin1String(nome));
            ASSERT_NE(casella, nullptr) << nome;
            EXPECT_EQ(casella->property("text").toString(), QString::fromUtf8(testo)) << nome;
        }
        const QString prima = istantanea();

        if (caso.messaggio)
            boxes->expect(QString::fromUtf8(caso.messaggio), Msg::Ok, QStringLiteral("Verifica dati"), Msg::Critical);
        QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
        QApplication::processEvents();
        if (!caso.messaggio) {
            EXPECT_TRUE(boxes->shown().isEmpty());
            EXPECT_TRUE(c.CorsoNonModificato());
            EXPECT_EQ(valore(QStringLiteral("SELECT Param71P || '|' || Param71 || '|' || ParamA1 FROM CorsiProp")).toString(),
                      QString::fromUtf8(caso.memorizzato));
        } else {
            ASSERT_FALSE(boxes->shown().isEmpty());
            EXPECT_EQ(boxes->shown().last().text, QString::fromUtf8(caso.messaggio));
            EXPECT_EQ(c.SSTab1->currentIndex(), caso.scheda);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(caso.campo));
            EXPECT_EQ(istantanea(), prima);
        }
        scheda.reset();
        boxes.emplace();
    }
}

// A course stored by an earlier version at 50 %, the split's rounding having left b) short of half
// the total: design costs 1.000,75, a total of 67.650,75, b) 33.825,36 under the 33.825,38 of half.
const char* const kMemorizzatoBSottoMeta =
    "UPDATE CorsiProp SET ParamProgettazione = 1000.75, Param70 = 13530.15, Param71 = 33825.36, Param72 = 6765.08, "
    "Param73 = 6765.08, Param74 = 6765.08";

// Catches a course that the card can no longer leave or store: stored at 50 % with b) a few cents
// short of half, it is opened, left with Esci without a box (the card closes and the row stays as
// it was), opened again and stored with Salva as it is, without a box.
TEST_F(CorsiVerificaTest, CourseStoredAt50WithBShortOfHalfIsLeftAndStoredAgain)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QString::fromLatin1(kMemorizzatoBSottoMeta));
    const QString prima = istantanea();
    {
        Corsi& c = mostra();
        ASSERT_EQ(c.lblTot->text(), "67.650,75");
        ASSERT_EQ(c.txt71->text(), "33.825,36");
        ASSERT_TRUE(c.CorsoNonModificato());
        QSignalSpy chiusa(&c, &QDialog::finished);
        QTest::mouseClick(c.cmdEsci, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(boxes->shown().isEmpty());
        EXPECT_EQ(chiusa.count(), 1);
        EXPECT_FALSE(c.isVisible());
        EXPECT_EQ(istantanea(), prima);
        scheda.reset();
    }
    Corsi& c = mostra();
    bool memorizzato = false;
    const QMetaObject::Connection inizio = allInizioDelSalvataggio(c, [&memorizzato] { memorizzato = true; });
    QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
    QApplication::processEvents();
    QObject::disconnect(inizio);
    EXPECT_TRUE(boxes->shown().isEmpty());
    EXPECT_TRUE(memorizzato);
    EXPECT_TRUE(c.CorsoNonModificato());
    EXPECT_EQ(valore(QStringLiteral("SELECT ParamProgettazione || '|' || Param71P || '|' || Param71 FROM CorsiProp"))
                  .toString(),
              "1000.75|50|33825.36");
    // The completeness check finds its figures those of its inputs.
    EXPECT_EQ(discordanze(QStringLiteral("0001")), QStringList());
    EXPECT_EQ(istantanea(), prima);
}

} // namespace
