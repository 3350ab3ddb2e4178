// The cost sheet of the course card typed as a user types it: each key on whatever has the focus
// when it is pressed, with the program's boxes shown for real, so that a box that comes up while
// the user types takes the keys after it; and what the row holds after each Salva.

#include "courses/AmbienteCorsi.h"

#include "support/KeyboardUser.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <ostream>
#include <string>

namespace {

const QString kNonNumerico = QStringLiteral("Carattere non numerico");

class CorsiTastiTest : public AmbienteCorsi {
protected:
    // Course 0001 of site 1 (AmbienteCorsi::corsoValido: formation and tutoring 66.650,00, so that
    // design costs up to 9.997,50 pass), its card shown and active on the cost sheet.
    Corsi& schedaSpese()
    {
        corsoValido(QStringLiteral("0001"));
        Corsi& c = apriMostrata(1);
        QTabBar* barra = c.SSTab1->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(2).center());
        return c;
    }

    QString colonna(const char* nome)
    {
        return valore(QStringLiteral("SELECT ") + QLatin1String(nome) + QStringLiteral(" FROM CorsiProp WHERE Corso = '0001'"))
            .toString();
    }
};

struct CasoTratto {
    const char* nome;
    const char* casella;
    const char* digitato;
    int tastiRifiutati;        // each told beside the box with "Carattere non numerico"
    const char* mostrato;      // the box once left
    const char* verifica;      // the check's refusal at Salva, if any
    const char* colonna;
    const char* salvato;       // the column after Salva
};

void PrintTo(const CasoTratto& c, std::ostream* os)
{
    *os << c.nome;
}

class TrattoDigitato : public CorsiTastiTest, public ::testing::WithParamInterface<CasoTratto> {};

// Catches a refused key whose message box takes the keys typed after it: "1 000 000,50" typed at a
// stretch had the first blank's box take "000" and the second blank press its OK, and 1000,50 was
// stored with no word, a thousandth of what was typed. Every key after a refused one goes on into
// the box; what is stored is the figure typed, or nothing, with the check's refusal in words.
TEST_P(TrattoDigitato, KeysAfterARefusedOneGoOnIntoTheBox)
{
    const CasoTratto& caso = GetParam();
    Corsi& c = schedaSpese();
    auto* casella = c.findChild<QLineEdit*>(QLatin1String(caso.casella));
    ASSERT_NE(casella, nullptr);
    KeyboardUser user;
    user.click(casella).type(QString::fromUtf8(caso.digitato)).press(Qt::Key_Tab);
    user.look([&] { EXPECT_EQ(casella->text(), QString::fromUtf8(caso.mostrato)); });
    user.click(c.cmdSalva);
    user.go();
    EXPECT_EQ(user.words(), QStringList(caso.tastiRifiutati, kNonNumerico));
    EXPECT_EQ(user.boxTexts().join(QLatin1Char('\n')).toStdString(), caso.verifica ? caso.verifica : "");
    EXPECT_EQ(colonna(caso.colonna), QLatin1String(caso.salvato));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, TrattoDigitato,
    ::testing::Values(
        CasoTratto{"DesignCostsWithABlank", "txtProgettazione", "9 000,50", 1, "9.000,50", nullptr, "ParamProgettazione",
                   "9000.5"},
        CasoTratto{"AMillionWithBlanksRefusedInWords", "txtProgettazione", "1 000 000,50", 2, "1.000.000,50",
                   "Le spese di progettazione non possono essere maggiori di 9.997,50", "ParamProgettazione", "1000"},
        CasoTratto{"TrainingRateWithALetter", "txtA1", "12a,5", 1, "12,50", nullptr, "ParamA1", "12.5"},
        CasoTratto{"TutoringHoursWithABlankAndASign", "txtTOre", "-1 2", 2, "12", nullptr, "ParamTOre", "12"}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoCorrezione {
    const char* nome;
    bool conClic;   // the user leaves the refused figure with a click on a) instead of Tab
};

void PrintTo(const CasoCorrezione& c, std::ostream* os)
{
    *os << c.nome;
}

class CorrezioneDopoRifiuto : public CorsiTastiTest, public ::testing::WithParamInterface<CasoCorrezione> {};

// Catches a refusal that empties the box the user went on to: on a course whose a) is 0 %, the a)
// box, which empties a 0 when entered, was left by the refusal's box and never given its 0 back,
// and the corrected Salva was refused with "La somma della ripartizione ...". The refused figure
// comes back selected, so that the correction replaces it, and every other box is as it was.
TEST_P(CorrezioneDopoRifiuto, OtherBoxesAsTheyWere)
{
    const CasoCorrezione& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Param70P = 0, Param71P = 70, Param70 = 0, Param71 = 47355"));
    Corsi& c = apriMostrata(1);
    QTabBar* barra = c.SSTab1->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(2).center());
    ASSERT_EQ(c.txt70P->text(), "0");

    KeyboardUser user;
    user.click(c.txtProgettazione).type(QStringLiteral("12,3,4"));
    if (caso.conClic)
        user.click(c.txt70P);
    else
        user.press(Qt::Key_Tab);
    user.press(Qt::Key_Return);   // OK on the refusal
    user.look([&] {
        EXPECT_TRUE(c.txtProgettazione->hasFocus());
        EXPECT_EQ(c.txtProgettazione->selectedText(), "12,3,4");
        EXPECT_EQ(c.txt70P->text(), "0");
    });
    user.type(QStringLiteral("1.234,50")).press(Qt::Key_Tab).click(c.cmdSalva);
    user.go();
    EXPECT_EQ(user.boxTexts().join(QLatin1Char('\n')).toStdString(),
              "Il valore \"12,3,4\" del campo \"Progettazione\" non è un importo.\r\nScrivere la virgola prima dei "
              "decimali e, se si vuole, il punto tra le migliaia (ad esempio 1.000,50).");
    EXPECT_EQ(riga(QStringLiteral("SELECT ParamProgettazione, Param70P, Param71P, Param70 FROM CorsiProp")),
              "ParamProgettazione=1234.5|Param70P=0|Param71P=70|Param70=0");
    EXPECT_EQ(c.txt70P->text(), "0");
}

INSTANTIATE_TEST_SUITE_P(Casi, CorrezioneDopoRifiuto,
                         ::testing::Values(CasoCorrezione{"LeftWithTab", false}, CasoCorrezione{"LeftWithAClick", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Catches a box named by the check's refusal that takes no digits: after "1.000.000" refused at
// Salva, the box kept "1.000.000,00" unselected at its typing limit, and "2.500" typed there lost
// its digits without a beep (only the point went in). The box comes back selected, and what is
// typed takes its place.
TEST_F(CorsiTastiTest, BoxRetypedAfterTheCheckRefusedIt)
{
    Corsi& c = schedaSpese();
    KeyboardUser user;
    user.click(c.txtProgettazione).type(QStringLiteral("1.000.000")).click(c.cmdSalva);
    user.press(Qt::Key_Return);   // OK on the check's refusal
    user.look([&] {
        EXPECT_TRUE(c.txtProgettazione->hasFocus());
        EXPECT_EQ(c.txtProgettazione->selectedText(), c.txtProgettazione->text());
    });
    user.type(QStringLiteral("2.500")).click(c.cmdSalva);
    user.go();
    EXPECT_EQ(user.boxTexts(), QStringList{QStringLiteral("Le spese di progettazione non possono essere maggiori di 9.997,50")});
    EXPECT_TRUE(user.words().isEmpty()) << user.words().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(colonna("ParamProgettazione"), "2500");
    EXPECT_EQ(c.txtProgettazione->text(), "2.500,00");
}

struct CasoUscita {
    const char* nome;
    QMessageBox::StandardButton risposta;   // to "Salvare le modifiche ?"
    bool chiusa;
    const char* rifiuto;                    // the figure's refusal after the answer
};

void PrintTo(const CasoUscita& c, std::ostream* os)
{
    *os << c.nome;
}

class UscitaConCifraRifiutata : public CorsiTastiTest, public ::testing::WithParamInterface<CasoUscita> {};

// Catches a figure that the card refuses blocking Esci: its refusal came before the question, so
// the user could not drop what was typed. Esci asks first; "No" closes without it, "Sì" stores,
// which tells the refusal and stays, Annulla stays; the row is never changed.
TEST_P(UscitaConCifraRifiutata, EsciAsksFirst)
{
    const CasoUscita& caso = GetParam();
    Corsi& c = schedaSpese();
    const QString prima = istantanea();
    KeyboardUser user;
    user.click(c.txtProgettazione).type(QStringLiteral("12,3,4")).click(c.cmdEsci).answer(caso.risposta);
    user.go();
    QStringList attese{QStringLiteral("Sono stati modificati uno o più dati del corso\r\nSalvare le modifiche ?")};
    if (caso.rifiuto)
        attese << QString::fromUtf8(caso.rifiuto);
    EXPECT_EQ(user.boxTexts(), attese);
    EXPECT_EQ(c.isVisible(), !caso.chiusa);
    if (!caso.chiusa) {
        EXPECT_EQ(c.txtProgettazione->text(), "12,3,4");
    }
    EXPECT_EQ(istantanea(), prima);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, UscitaConCifraRifiutata,
    ::testing::Values(CasoUscita{"NoDropsIt", QMessageBox::No, true, nullptr},
                      CasoUscita{"YesTellsTheRefusal", QMessageBox::Yes, false,
                                 "Il valore \"12,3,4\" del campo \"Progettazione\" non è un importo.\r\nScrivere la "
                                 "virgola prima dei decimali e, se si vuole, il punto tra le migliaia (ad esempio "
                                 "1.000,50)."},
                      CasoUscita{"CancelStays", QMessageBox::Cancel, false, nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoModificatori {
    const char* nome;
    const char* casella;
    const char* tenuto;   // typed with the modifiers held
    Qt::KeyboardModifiers modificatori;
    const char* dopo;     // typed after them, alone
    int tastiRifiutati;   // each told beside the box with "Carattere non numerico"
    const char* mostrato;
    const char* colonna;
    const char* salvato;
};

void PrintTo(const CasoModificatori& c, std::ostream* os)
{
    *os << c.nome;
}

class TastiConModificatori : public CorsiTastiTest, public ::testing::WithParamInterface<CasoModificatori> {};

// Catches a key typed with Alt or Ctrl+Alt (AltGr as some desktops report it) that skipped every
// rule of the card's boxes: Alt+"-", "2000", Tab, Salva showed "-2.000,00" and stored design costs
// of -2000 with no word; a letter went into a unit cost, a sign into the hours or a percentage.
// The key is refused beside the box and the figure typed is stored.
TEST_P(TastiConModificatori, StoredAsTheRulesTakeIt)
{
    const CasoModificatori& caso = GetParam();
    Corsi& c = schedaSpese();
    auto* casella = c.findChild<QLineEdit*>(QLatin1String(caso.casella));
    ASSERT_NE(casella, nullptr);
    KeyboardUser user;
    user.click(casella).press(Qt::Key_A, Qt::ControlModifier).type(QString::fromUtf8(caso.tenuto), caso.modificatori);
    user.type(QString::fromUtf8(caso.dopo)).press(Qt::Key_Tab);
    user.look([&] { EXPECT_EQ(casella->text(), QString::fromUtf8(caso.mostrato)); });
    user.click(c.cmdSalva);
    user.go();
    EXPECT_EQ(user.words(), QStringList(caso.tastiRifiutati, kNonNumerico));
    EXPECT_TRUE(user.boxes().isEmpty()) << user.boxTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(colonna(caso.colonna), QLatin1String(caso.salvato));
}

const Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

INSTANTIATE_TEST_SUITE_P(
    Casi, TastiConModificatori,
    ::testing::Values(
        CasoModificatori{"AltMinusBeforeDesignCosts", "txtProgettazione", "-", kAlt, "2000", 1, "2.000,00",
                         "ParamProgettazione", "2000"},
        CasoModificatori{"CtrlAltMinusBeforeDesignCosts", "txtProgettazione", "-", kCtrlAlt, "3000", 1, "3.000,00",
                         "ParamProgettazione", "3000"},
        CasoModificatori{"AltDigitsAndLetterInTheTrainingRate", "txtA1", "12a", kAlt, ",5", 1, "12,50", "ParamA1", "12.5"},
        CasoModificatori{"CtrlAltPlusBeforeTutoringHours", "txtTOre", "+", kCtrlAlt, "12", 1, "12", "ParamTOre", "12"},
        CasoModificatori{"AltMinusBeforeAPercentage", "txt74P", "-", kAlt, "10", 1, "10", "Param74P", "10"},
        CasoModificatori{"CtrlAltLetterInTutoringPupils", "TxtTC1", "3x", kCtrlAlt, "", 1, "3", "ParamTC1", "3"}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoNegativo {
    const char* nome;
    const char* sql;         // the valid course stored with a negative figure
    const char* casella;     // the box refused, which takes the figure typed after it
    const char* rifiuto;
    const char* digitato;
    const char* colonna;
    const char* salvato;
};

void PrintTo(const CasoNegativo& c, std::ostream* os)
{
    *os << c.nome;
}

class FiguraNegativaMemorizzata : public CorsiTastiTest, public ::testing::WithParamInterface<CasoNegativo> {};

// Catches a negative figure stored by an earlier version (which took Alt+"-") that the card let
// through: Salva stored e) at -5 % as 0 without a word, and the check refused -800 hours of project
// work by the duration's minimum, with the focus in another box. A figure's box left with a sign is
// refused in words that name the field and say why, any other box by the check, in the same
// words, before any rule of range; the figure typed in its place is stored.
TEST_P(FiguraNegativaMemorizzata, SalvaRefusesIt)
{
    const CasoNegativo& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    esegui(QString::fromUtf8(caso.sql));
    Corsi& c = apriMostrata(1);
    QTabBar* barra = c.SSTab1->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(2).center());
    auto* casella = c.findChild<QLineEdit*>(QLatin1String(caso.casella));
    ASSERT_NE(casella, nullptr);
    KeyboardUser user;
    user.click(c.cmdSalva).retypeAfterBox(casella, QString::fromUtf8(caso.digitato));
    user.press(Qt::Key_Tab).click(c.cmdSalva);
    user.go();
    EXPECT_EQ(user.boxTexts(), QStringList{QString::fromUtf8(caso.rifiuto)});
    EXPECT_EQ(colonna(caso.colonna), QLatin1String(caso.salvato));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, FiguraNegativaMemorizzata,
    ::testing::Values(
        CasoNegativo{"DesignCosts", "UPDATE CorsiProp SET ParamProgettazione = -1000", "txtProgettazione",
                     "Il valore \"-1.000,00\" del campo \"Progettazione\" ha un segno.\r\nScrivere la cifra senza \"-\" e "
                     "senza \"+\" (ad esempio 1.000,50).",
                     "2000", "ParamProgettazione", "2000"},
        CasoNegativo{"Percentage", "UPDATE CorsiProp SET Param73P = 20, Param74P = -5", "txt74P",
                     "Il valore \"-5\" del campo \"e) Indiretti - %\" ha un segno.\r\nScrivere la cifra senza \"-\" e "
                     "senza \"+\" (ad esempio 15).",
                     "0", "Param74P", "0"},
        // The duration's rule read -800 into a total under its minimum, with the focus on the hours
        // at the institution.
        CasoNegativo{"ProjectWorkHours", "UPDATE CorsiProp SET OreStage = -800", "txtOreStage",
                     "Il valore \"-800\" del campo \"Project work e formazione d'impresa\" ha un segno.\r\nScrivere la "
                     "cifra senza \"-\" e senza \"+\" (ad esempio 15).",
                     "800", "OreStage", "800"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
