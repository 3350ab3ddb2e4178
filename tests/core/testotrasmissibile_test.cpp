#include "core/TestoTrasmissibile.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A record line of three values read back as the authority reads it: the outer '#' off, then cut
// at every "#,#" from the left.
QStringList rilettura(const QString& a, const QString& b, const QString& c)
{
    const QString riga = QLatin1Char('#') + a + QStringLiteral("#,#") + b + QStringLiteral("#,#") + c + QLatin1Char('#');
    return riga.mid(1, riga.size() - 2).split(QStringLiteral("#,#"));
}

struct Caso {
    const char* nome;
    QString valore;
    bool aCapoAmmessi;
    DifettoTesto::Tipo tipo;
    char32_t carattere;
};

// Each row catches a value the file cannot carry let through, one it can carry refused, or the
// wrong fault named first (what breaks a record comes before a character without a code).
TEST(DifettoTrasmissione, WhatAValueCannotCarry)
{
    using T = DifettoTesto;
    const Caso casi[] = {
        {"empty", QString(), false, T::Nessuno, 0},
        {"a lone '#' and a comma in an address", QStringLiteral("Via Roma, 1 #interno 2"), false, T::Nessuno, 0},
        {"accents and the euro sign", QStringLiteral("Città € àèìòù Ÿ"), false, T::Nessuno, 0},
        {"the separator inside", QStringLiteral("A#,#B"), false, T::Separatore, 0},
        {"the separator in a long text", QStringLiteral("A#,#B"), true, T::Separatore, 0},
        {"begins with ,#", QStringLiteral(",#A"), false, T::SeparatoreInizio, 0},
        {"ends with #,", QStringLiteral("A#,"), false, T::SeparatoreFine, 0},
        {"a lone comma", QStringLiteral(","), false, T::Nessuno, 0},
        {"CR LF", QStringLiteral("A\r\nB"), false, T::ACapo, U'\r'},
        {"lone CR", QStringLiteral("A\rB"), false, T::ACapo, U'\r'},
        {"lone LF", QStringLiteral("A\nB"), false, T::ACapo, U'\n'},
        {"line breaks in a long text", QStringLiteral("A\r\nB\rC\nD"), true, T::Nessuno, 0},
        {"NUL", QString::fromUtf16(u"A\0B", 3), false, T::Controllo, 0},
        {"TAB", QStringLiteral("A\tB"), false, T::Controllo, U'\t'},
        {"TAB in a long text", QStringLiteral("A\tB"), true, T::Controllo, U'\t'},
        {"DEL", QStringLiteral("A\x7F"), false, T::Controllo, 0x7F},
        {"a C1 control", QStringLiteral("A\u0085B"), false, T::Controllo, 0x85},
        {"a letter without a code", QStringLiteral("\u0141\u00F3d\u017A"), false, T::SenzaCodice, 0x141},
        {"an arrow", QStringLiteral("B1 \u2192 B2"), false, T::SenzaCodice, 0x2192},
        {"beyond the BMP, one character", QString::fromUcs4(U"x\U0001F600"), false, T::SenzaCodice, 0x1F600},
        {"the separator before a character without a code", QStringLiteral("\u0141#,#"), false, T::Separatore, 0},
        {"a control before a character without a code", QStringLiteral("\u0141\t"), false, T::Controllo, U'\t'},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const DifettoTesto d = DifettoTrasmissione(caso.valore, caso.aCapoAmmessi);
        EXPECT_EQ(d.tipo, caso.tipo);
        EXPECT_EQ(d.carattere, caso.carattere);
        EXPECT_EQ(d.rompeRecord(), caso.tipo != T::Nessuno && caso.tipo != T::SenzaCodice);
        EXPECT_EQ(bool(d), caso.tipo != T::Nessuno);
    }
}

// Catches a value that passes the check and still changes its record: every text of up to six
// characters from '#', ',' and 'a' that the check lets through reads back as itself in the first,
// a middle and the last place of a line.
TEST(DifettoTrasmissione, EveryValueLetThroughReadsBackWhole)
{
    const QString alfabeto = QStringLiteral("#,a");
    QStringList valori{QString()};
    for (int lunghezza = 1; lunghezza <= 6; ++lunghezza) {
        QStringList piuLunghi;
        for (const QString& v : valori)
            if (v.size() == lunghezza - 1)
                for (const QChar c : alfabeto)
                    piuLunghi << v + c;
        valori += piuLunghi;
    }
    int lasciati = 0;
    for (const QString& v : valori) {
        if (DifettoTrasmissione(v).rompeRecord())
            continue;
        ++lasciati;
        const QStringList attesi[] = {{v, QStringLiteral("x"), QStringLiteral("y")},
                                      {QStringLiteral("x"), v, QStringLiteral("y")},
                                      {QStringLiteral("x"), QStringLiteral("y"), v}};
        for (const QStringList& atteso : attesi)
            EXPECT_EQ(rilettura(atteso.at(0), atteso.at(1), atteso.at(2)), atteso) << v.toStdString();
    }
    EXPECT_GT(lasciati, 100);   // the rule refuses what it must, not every '#' and ','
}

// Catches a message that names the wrong thing or shows a character the user cannot see.
TEST(DifettoTrasmissione, DescriptionsAndVisibleText)
{
    EXPECT_EQ(DifettoTrasmissione(QStringLiteral("A#,#B")).descrizione(),
              QStringLiteral("contiene la sequenza \"#,#\", che il file di trasmissione usa per separare i dati."));
    EXPECT_EQ(DifettoTrasmissione(QStringLiteral("A#,")).descrizione(),
              QStringLiteral("termina con \"#,\", che nel file di trasmissione si confonderebbe con il separatore dei "
                             "dati \"#,#\"."));
    EXPECT_EQ(DifettoTrasmissione(QStringLiteral("A\nB")).descrizione(),
              QStringLiteral("contiene un ritorno a capo, che nel file di trasmissione spezzerebbe la riga dei dati."));
    EXPECT_EQ(DifettoTrasmissione(QString::fromUtf16(u"A\0B", 3)).descrizione(),
              QStringLiteral("contiene un carattere non stampabile (codice 0), che il file di trasmissione non può "
                             "contenere."));
    EXPECT_EQ(DifettoTrasmissione(QString::fromUcs4(U"x\U0001F600")).descrizione(),
              QString::fromUcs4(U"contiene il carattere \"\U0001F600\", che il file di trasmissione non può contenere."));

    EXPECT_EQ(TestoVisibile(QStringLiteral("A\r\nB\tC")), QStringLiteral("A  B C"));
    EXPECT_EQ(TestoVisibile(QString(45, QLatin1Char('x'))), QString(40, QLatin1Char('x')) + QStringLiteral("..."));
    EXPECT_EQ(TestoVisibile(QString::fromUcs4(U"\U0001F600")).size(), 2) << "a pair is never cut in two";
}

} // namespace
