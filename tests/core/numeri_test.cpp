#include "core/Numeri.h"

#include "support/DesktopLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

using namespace Numeri;

struct CasoLettura {
    const char* testo;
    std::optional<double> atteso;
};

// Catches a reader that takes a "." anywhere between digits for a grouping point (the keypad's
// 1000.75 read as 100075, 1.00.0 as 1000, a first group of zeros as thousands: 0.500 as 500),
// accepts a lone "," or a second comma, stops silently at a stray character instead of refusing
// the text, or takes a sign (a figure of a box is never negative: "-1000" typed with Alt held was
// stored as design costs of -1000).
TEST(NumeriLeggi, ItalianFormOnly)
{
    const CasoLettura casi[] = {
        {"1.234,50", 1234.5},     {"1234,5", 1234.5},   {" 12 ", 12.0},   {"-0,01", std::nullopt},
        {"+7", std::nullopt},              {",5", 0.5},          {"12,", 12.0},    {"1.234.567,891", 1234567.891},
        {"0", 0.0},               {"", std::nullopt},   {",", std::nullopt}, {"1,2,3", std::nullopt},
        {"12a", std::nullopt},    {"1..2", std::nullopt}, {".5", 0.5},     {"5.", std::nullopt},
        {"- 5", std::nullopt},    {"1 000", std::nullopt}, {"1000.75", 1000.75}, {"1.5", 1.5},
        {"2.500", 2500.0},        {"1.00.0", std::nullopt}, {"1000.000", std::nullopt}, {"1,000.5", std::nullopt},
        {"0.500", std::nullopt},  {"00.500", std::nullopt}, {"000.500", std::nullopt}, {"01.000", std::nullopt},
        {"-0.500", std::nullopt}, {"0.000.500", std::nullopt}, {"0.50", 0.5}, {"00.50", 0.5},
        {"0.5", 0.5},             {"10.500", 10500.0},  {"0500", 500.0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(Leggi(QString::fromUtf8(c.testo)), c.atteso);
        EXPECT_EQ(LeggiOZero(QString::fromUtf8(c.testo)), c.atteso.value_or(0.0));
    }
}

struct CasoCifra {
    const char* testo;
    int decimali;
    Cifra::Esito esito;
    qint64 unita;
};

void PrintTo(const CasoCifra& c, std::ostream* os)
{
    *os << '"' << c.testo << "\" " << c.decimali;
}

// Catches a typed figure read a thousand times too small or too large (2.500 as 2,5; 1000.75 as
// 100075; 0.500 or 00.500 as 500), a text that reads neither way taken for some number, decimals
// beyond what the box holds rounded away instead of refused (1.000,505 as 1.000,51; 12,5 pupils as
// 12; 1,000 as 1,00), a whole number written with a zero fraction (12,0; 15,00) refused as no
// whole number, and a sign taken.
TEST(NumeriCifra, TypedFigureReadAsAnItalianWritesIt)
{
    using E = Cifra::Esito;
    const CasoCifra casi[] = {
        {"1.000,75", 2, E::Letta, 100075},     {"2.500", 2, E::Letta, 250000},
        {"1.000.000", 2, E::Letta, 100000000}, {"1000.75", 2, E::Letta, 100075},
        {"2.5", 2, E::Letta, 250},             {"1000,5", 2, E::Letta, 100050},
        {",75", 2, E::Letta, 75},              {"12,", 2, E::Letta, 1200},
        {" 7 ", 2, E::Letta, 700},             {"007", 2, E::Letta, 700},
        {"-0,01", 2, E::NonLetta, 0},            {"1.234.567", 2, E::Letta, 123456700},
        {"12,3,4", 2, E::NonLetta, 0},         {"1.00.0", 2, E::NonLetta, 0},
        {"12.3.4", 2, E::NonLetta, 0},         {"1000.000", 2, E::NonLetta, 0},
        {"1.0000", 2, E::NonLetta, 0},         {"5.", 2, E::NonLetta, 0},
        {"mille", 2, E::NonLetta, 0},          {"1 000,50", 2, E::NonLetta, 0},
        {"", 2, E::NonLetta, 0},               {",", 2, E::NonLetta, 0},
        {"99999999999999999999", 2, E::NonLetta, 0},
        {"1.000,505", 2, E::TroppiDecimali, 0}, {"1,000", 2, E::TroppiDecimali, 0},
        {"15", 0, E::Letta, 15},               {"1.500", 0, E::Letta, 1500},
        {"15,", 0, E::Letta, 15},              {"12,5", 0, E::TroppiDecimali, 0},
        {"2.5", 0, E::TroppiDecimali, 0},      {"12,0", 0, E::Letta, 12},
        {"15,00", 0, E::Letta, 15},            {"1.500,00", 0, E::Letta, 1500},
        {"12.0", 0, E::Letta, 12},             {"0,00", 0, E::Letta, 0},
        {"12,05", 0, E::TroppiDecimali, 0},    {"12,50", 0, E::TroppiDecimali, 0},
        {"15,000", 0, E::TroppiDecimali, 0},   {"1.000,500", 2, E::TroppiDecimali, 0},
        {"1.5.0", 0, E::NonLetta, 0},          {"+15", 0, E::NonLetta, 0},
        {"-0", 0, E::NonLetta, 0},             {"1.000-", 2, E::NonLetta, 0},
        {"0.500", 2, E::NonLetta, 0},          {"00.500", 2, E::NonLetta, 0},
        {"0.500", 0, E::NonLetta, 0},          {"00.500", 0, E::NonLetta, 0},
        {"0.50", 2, E::Letta, 50},             {"0.5", 2, E::Letta, 50},
        {"00.50", 2, E::Letta, 50},            {"0.50", 0, E::TroppiDecimali, 0},
    };
    for (const CasoCifra& c : casi) {
        SCOPED_TRACE(::testing::PrintToString(c));
        const Cifra letta = LeggiCifra(QString::fromUtf8(c.testo), c.decimali);
        EXPECT_EQ(letta.esito, c.esito);
        if (c.esito == E::Letta) {
            EXPECT_EQ(letta.unita, c.unita);
        }
    }
}

struct CasoVal {
    const char* testo;
    double atteso;
};

// Catches a Val that honours the Italian comma, fails on text after the number, or does not skip
// the blanks inside it.
TEST(NumeriVal, ReadsLikeTheOriginal)
{
    const CasoVal casi[] = {
        {"  123", 123},   {"1 2 3", 123},  {"12,5", 12},    {"12.5", 12.5}, {"1.2.3", 1.2},
        {"-4", -4},       {"- 4", -4},     {"+4x", 4},      {"abc", 0},     {"", 0},
        {".5", 0.5},      {"1e3", 1000},   {"1E", 1},       {"2D2", 200},   {"0012", 12},
        {"1300 ore", 1300},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.testo)), c.atteso);
    }
    EXPECT_EQ(CifreIniziali(u"12,5"), 12);
    EXPECT_EQ(CifreIniziali(u" 40"), 40);
    EXPECT_EQ(CifreIniziali(u"x40"), 0);
    EXPECT_EQ(CifreIniziali(u""), 0);
    EXPECT_EQ(CifreIniziali(u"99999999999"), std::numeric_limits<qint32>::max());
}

struct CasoIntero {
    const char* testo;
    std::optional<qint16> a16;
    std::optional<qint32> a32;
};

// Catches a text that a whole-number box refuses read as a rounded number (12,5 as 12: the totals,
// the check and the store would count what the box refused), a zero fraction taken for none
// (12,0), a first group of zeros read as thousands (0.500), a sign taken, conversions that wrap
// instead of refusing a value out of range (40000 in 16 bits), or an empty box turned into 0; and numbers
// (from the database) rounded otherwise than half to even (2,5 must give 2).
TEST(NumeriInteri, TextAsItsBoxTakesItNumbersHalfToEven)
{
    const CasoIntero casi[] = {
        {"12", 12, 12},            {"12,0", 12, 12},            {"15,00", 15, 15},        {"-12,0", std::nullopt, std::nullopt},
        {"12,5", std::nullopt, std::nullopt}, {"13,5", std::nullopt, std::nullopt}, {"12,51", std::nullopt, std::nullopt},
        {"0,5", std::nullopt, std::nullopt},  {"32767", 32767, 32767},  {"32768", std::nullopt, 32768},
        {"-32768", std::nullopt, std::nullopt}, {"40000", std::nullopt, 40000}, {"", std::nullopt, std::nullopt},
        {",", std::nullopt, std::nullopt}, {"2.147.483.648", std::nullopt, std::nullopt},
        {"1.300", 1300, 1300},     {"0.500", std::nullopt, std::nullopt}, {"00.500", std::nullopt, std::nullopt},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(Intero16(QString::fromUtf8(c.testo)), c.a16);
        EXPECT_EQ(Intero32(QString::fromUtf8(c.testo)), c.a32);
    }
    EXPECT_EQ(Intero16(2.5), qint16(2));
    EXPECT_EQ(Intero16(3.5), qint16(4));
    EXPECT_EQ(Intero32(1300.4999), 1300);
    EXPECT_EQ(Intero32(std::nan("")), std::nullopt);
    EXPECT_EQ(Intero16(1e10), std::nullopt);
}

struct CasoCentesimi {
    const char* testo;
    std::optional<qint64> atteso;
};

// Catches amounts read through doubles (a cent lost or gained), a text that an amount box refuses
// read as a rounded amount (1.000,505 as 1.000,51: the live totals would count a figure the box
// refused), a first group of zeros read as thousands (0.500 as 500), a sign taken, and texts that
// are no number read as an amount.
TEST(NumeriCentesimi, ExactCents)
{
    const CasoCentesimi casi[] = {
        {"1.234,50", 123450}, {"0,00", 0},       {"0,1", 10},          {"2,67", 267},
        {"-2,67", std::nullopt},      {"14,5", 1450},    {"1000.75", 100075},  {"0.50", 50},
        {"99.999.999,99", 9999999999},           {"2,675", std::nullopt}, {"1.000,505", std::nullopt},
        {"0,005", std::nullopt}, {"1,000", std::nullopt}, {"0.500", std::nullopt}, {"00.500", std::nullopt},
        {"", std::nullopt},   {"abc", std::nullopt}, {"92233720368547758,08", std::nullopt},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(Centesimi(QString::fromUtf8(c.testo)), c.atteso);
        EXPECT_EQ(CentesimiOZero(QString::fromUtf8(c.testo)), c.atteso.value_or(0));
    }
    // The double 2.675 is 2.67499999...; its written digits round up.
    EXPECT_EQ(CentesimiDa(2.675), 268);
    EXPECT_EQ(CentesimiDa(15.678), 1568);
    EXPECT_EQ(CentesimiDa(0.1 + 0.2), 30);
    EXPECT_EQ(CentesimiDa(-0.005), -1);
    EXPECT_EQ(CentesimiDa(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(CentesimiDa(1e30), std::nullopt);
}

struct CasoFormato {
    double valore;
    const char* maschera;
    const char* atteso;
};

// Catches formatting that rounds half to even or through the binary double, groups the wrong
// digits, drops the leading zero, or writes "-0,00".
TEST(NumeriFormatta, MasksRoundHalfAwayFromZero)
{
    const CasoFormato casi[] = {
        {1234567.891, "##,###,##0.00", "1.234.567,89"},
        {1234.5, "#,##0.00", "1.234,50"},
        {1234.5, "###0.00", "1234,50"},
        {12.5, "####0.00", "12,50"},
        {0, "#,##0.00", "0,00"},
        {-0.01, "#,##0.00", "-0,01"},
        {-0.004, "#,##0.00", "0,00"},
        {2.675, "#,##0.00", "2,68"},
        {2.665, "#,##0.00", "2,67"},
        {0.125, "#,##0.00", "0,13"},
        {999.995, "#,##0.00", "1.000,00"},
        {100, "#,##0.00", "100,00"},
        {1e15, "#,##0.00", "1.000.000.000.000.000,00"},
        {5, "0", "5"},
        {2.5, "0", "3"},
        {0.5, "#.##", ",5"},
        {12, "#,##0.0#", "12,0"},
        {12.345, "#,##0.0#", "12,35"},
        {7.5, "€ #,##0.00 netti", "€ 7,50 netti"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.maschera);
        SCOPED_TRACE(c.valore);
        EXPECT_EQ(Formatta(c.valore, QString::fromUtf8(c.maschera)), QString::fromUtf8(c.atteso));
    }
    EXPECT_EQ(Formatta(std::nan(""), MascheraImporto), QString());
    EXPECT_EQ(FormattaCentesimi(123450, MascheraImporto), QStringLiteral("1.234,50"));
    EXPECT_EQ(FormattaCentesimi(-1, MascheraTotale), QStringLiteral("-0,01"));
    EXPECT_EQ(FormattaCentesimi(std::numeric_limits<qint64>::min(), MascheraLimite),
              QStringLiteral("-92233720368547758,08"));
    EXPECT_EQ(FormattaCentesimi(7, MascheraModifica), QStringLiteral("0,07"));
}

// Catches amounts handed to the database with a comma, grouping or trailing zeros.
TEST(NumeriDatabase, PlainDecimalText)
{
    EXPECT_EQ(TestoPerDatabase(123450), QStringLiteral("1234.5"));
    EXPECT_EQ(TestoPerDatabase(123456), QStringLiteral("1234.56"));
    EXPECT_EQ(TestoPerDatabase(1200), QStringLiteral("12"));
    EXPECT_EQ(TestoPerDatabase(0), QStringLiteral("0"));
    EXPECT_EQ(TestoPerDatabase(-1), QStringLiteral("-0.01"));
    EXPECT_EQ(TestoPerDatabase(5), QStringLiteral("0.05"));
}

// Catches a number's plain text form written with the machine's separator, grouped, with more than
// 15 significant digits, or as "-0".
TEST(NumeriTesto, PlainTextFormWithComma)
{
    const std::pair<double, const char*> casi[] = {
        {600, "600"},        {-12, "-12"},      {12.5, "12,5"},         {-0.5, "-0,5"},
        {8.0, "8"},          {-0.0, "0"},       {1.0 / 3.0, "0,333333333333333"},
        {0.1 + 0.2, "0,3"},  {1e20, "1E+20"},   {0.00001, "1E-05"},     {0.0001, "0,0001"},
        {123456789012345, "123456789012345"},   {1e15, "1E+15"},
    };
    for (const auto& [valore, atteso] : casi) {
        SCOPED_TRACE(valore);
        EXPECT_EQ(TestoNumero(valore), QString::fromLatin1(atteso));
    }
    EXPECT_EQ(TestoNumero(std::numeric_limits<double>::infinity()), QString());
}

// Catches a stored amount read with the Italian comma (1234.5 would become 12345) or a text that
// is no number read as 0.
TEST(NumeriColonna, ValuesAsTheDatabaseHoldsThem)
{
    EXPECT_EQ(NumeroColonna(QVariant(1234.5)), 1234.5);
    EXPECT_EQ(NumeroColonna(QVariant(qlonglong(12))), 12.0);
    EXPECT_EQ(NumeroColonna(QVariant(QStringLiteral(" 1234.5 "))), 1234.5);
    EXPECT_EQ(NumeroColonna(QVariant(QStringLiteral("1234,5"))), std::nullopt);
    EXPECT_EQ(NumeroColonna(QVariant(QStringLiteral(""))), std::nullopt);
    EXPECT_EQ(NumeroColonna(QVariant(QMetaType(QMetaType::Double))), std::nullopt);
    EXPECT_EQ(NumeroColonna(QVariant()), std::nullopt);
}

// Catches a conversion of the number module that follows the C library's locale (strtod, printf,
// stod) instead of its own Italian forms for the user and the point for the database: on an
// Italian, German or French desktop, every one of "1.234,5"'s countries, each gives what it gives
// in the C locale. The exponents (0.1 is read as "1e-01", 1e20 as "1e+20") come back whole.
TEST(NumeriDesktop, TheSameFormsWhateverTheDesktop)
{
    for (const char* desktop : DesktopLocale::Desktops) {
        SCOPED_TRACE(desktop);
        const DesktopLocale locale(desktop);
        ASSERT_TRUE(locale.ok()) << desktop << " is not generated (scripts/setup)";
        EXPECT_EQ(Formatta(1234.5, MascheraImporto), QStringLiteral("1.234,50"));
        EXPECT_EQ(Formatta(0.1, MascheraImporto), QStringLiteral("0,10"));
        EXPECT_EQ(Formatta(0.125, MascheraImporto), QStringLiteral("0,13"));
        EXPECT_EQ(Formatta(1e20, MascheraTotale), QStringLiteral("100.000.000.000.000.000.000,00"));
        EXPECT_EQ(FormattaCentesimi(123456789, MascheraTotale), QStringLiteral("1.234.567,89"));
        EXPECT_EQ(TestoNumero(1234.5), QStringLiteral("1234,5"));
        EXPECT_EQ(Leggi(u"1.234,5"), 1234.5);
        EXPECT_EQ(Leggi(u"1.234.567,891"), 1234567.891);
        EXPECT_EQ(Centesimi(u"1.000,05"), 100005);
        EXPECT_EQ(CentesimiDa(0.285), 29);
        EXPECT_EQ(Val(u"1000.5"), 1000.5);
        EXPECT_EQ(Val(u"1000,5"), 1000.0);
        EXPECT_EQ(TestoPerDatabase(100005), QStringLiteral("1000.05"));
        EXPECT_EQ(NumeroColonna(QVariant(QStringLiteral("1000.05"))), 1000.05);
        EXPECT_EQ(NumeroColonna(QVariant(QStringLiteral("1000,05"))), std::nullopt);
    }
}

struct CasoQuota {
    qint64 totale;
    qint64 percentuale;
    qint64 atteso;
};

// Catches shares truncated instead of rounded, or rounded half to even (3,885 must give 3,89).
TEST(NumeriQuota, ShareRoundsHalfUpToTheCent)
{
    const CasoQuota casi[] = {
        {777, 30, 233}, {777, 40, 311}, {777, 10, 78}, {777, 50, 389}, {10000, 15, 1500},
        {1, 50, 1},     {3, 50, 2},     {0, 20, 0},    {12345, 0, 0},  {12345, 100, 12345},
        {-777, 50, -389},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.totale);
        SCOPED_TRACE(c.percentuale);
        EXPECT_EQ(Quota(c.totale, c.percentuale), c.atteso);
    }
}

} // namespace
