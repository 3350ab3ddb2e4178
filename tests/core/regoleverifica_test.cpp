// The groups of a store made from the columns that a window's check rules declare, and the
// reading that holds each rule to its declaration.

#include "core/RegoleVerifica.h"

#include <QLineEdit>
#include <QWidget>

#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct CasoGruppi {
    const char* nome;
    QList<QStringList> regole;
    ColonneLegate gruppi;
};

// Catches rules that share a column left in two groups (a merge could then take one of them from
// each side), a rule of one column made a group, and a column named twice in one group.
TEST(GruppiDelleRegole, RulesThatShareAColumnAreOneGroup)
{
    const CasoGruppi casi[] = {
        {"none", {}, {}},
        {"single columns make no group", {{"A"}, {"B"}}, {}},
        {"one rule", {{"A", "B"}}, {{"A", "B"}}},
        {"two apart", {{"A", "B"}, {"C", "D"}}, {{"A", "B"}, {"C", "D"}}},
        {"a date inside all or none", {{"G", "M", "Y"}, {"N", "G", "M", "Y", "P"}}, {{"G", "M", "Y", "N", "P"}}},
        {"a chain joins three", {{"A", "B"}, {"C", "D"}, {"b", "c"}}, {{"A", "B", "C", "D"}}},
        {"a single column of a group", {{"A", "B"}, {"A"}}, {{"A", "B"}}},
    };
    for (const CasoGruppi& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(GruppiDelleRegole(c.regole), c.gruppi);
    }
}

// Catches a rule that reads a column it does not declare (the store's groups would miss it) going
// unnoticed, and a declared column read as another.
TEST(LetturaRegola, OnlyTheDeclaredColumns)
{
    QWidget finestra;
    auto* giorno = new QLineEdit(&finestra);
    auto* mese = new QLineEdit(&finestra);
    const auto casella = [&](const QString& colonna) -> QWidget* {
        if (colonna == QLatin1String("Giorno"))
            return giorno;
        if (colonna == QLatin1String("Mese"))
            return mese;
        return nullptr;
    };
    const LetturaRegola lettura({QStringLiteral("Giorno"), QStringLiteral("Mese")}, casella);
    EXPECT_EQ(lettura(QStringLiteral("Giorno")), giorno);
    EXPECT_EQ(lettura(QStringLiteral("Mese")), mese);
    EXPECT_THROW(lettura(QStringLiteral("Anno")), std::logic_error);
    // Declared, but shown by no box: a fault of the program too.
    const LetturaRegola senzaCasella({QStringLiteral("Anno")}, casella);
    EXPECT_THROW(senzaCasella(QStringLiteral("Anno")), std::logic_error);
}

// Catches a rule's fault passing out of the check (from a button's slot it would end the
// program) instead of a box that names it, with the check failed and nothing after it run.
TEST(VerificaRegole, AnUndeclaredColumnIsToldAndTheCheckFails)
{
    struct Finestra {
        QLineEdit giorno;
        int dopo = 0;
    } finestra;
    const QList<RegolaVerifica<Finestra>> regole{
        {{QStringLiteral("Giorno")}, [](Finestra&, const LetturaRegola& c) { return c(QStringLiteral("Mese")) != nullptr; }},
        {{QStringLiteral("Giorno")}, [](Finestra& f, const LetturaRegola&) { return ++f.dopo > 0; }},
    };
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("errore del programma (colonna Mese)"), platform::Msg::Ok, QStringLiteral("Verifica dati"));
    EXPECT_FALSE(VerificaRegole(finestra, regole, [&finestra](const QString&) -> QWidget* { return &finestra.giorno; }));
    EXPECT_EQ(finestra.dopo, 0);
}

} // namespace
