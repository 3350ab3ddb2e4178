// The two meanings of an empty value, and a value as the windows show and store it.

#include "core/Campi.h"

#include <gtest/gtest.h>

namespace {

struct CasoValore {
    const char* nome;
    QVariant valore;
    bool nullo;
    bool nulloOVuoto;
    const char* testo;
};

// Catches a null text given back by TestoCampo (bound, it would store a Null where the window
// shows an empty box), an empty text taken for Null, and blanks taken for no text.
TEST(Campi, EmptyValues)
{
    const CasoValore casi[] = {
        {"invalid", QVariant(), true, true, ""},
        {"Null of the database", QVariant(QMetaType(QMetaType::QString)), true, true, ""},
        {"a null text held (a label's empty caption)", QVariant(QString()), false, true, ""},
        {"empty text", QVariant(QStringLiteral("")), false, true, ""},
        {"blanks", QVariant(QStringLiteral("  ")), false, false, "  "},
        {"zero", QVariant(0), false, false, "0"},
        {"text", QVariant(QStringLiteral("TO")), false, false, "TO"},
    };
    for (const CasoValore& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Nullo(c.valore), c.nullo);
        EXPECT_EQ(NulloOVuoto(c.valore), c.nulloOVuoto);
        const QString testo = TestoCampo(c.valore);
        EXPECT_FALSE(testo.isNull());
        EXPECT_EQ(testo, QString::fromLatin1(c.testo));
    }
}

} // namespace
