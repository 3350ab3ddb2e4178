#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class QSignalSpy;
class ScriptedMessages;

// Another workstation on the same database file: a second process (this test program again,
// running OtherWorkstation.DISABLED_Run) that opens the file shared, as a second copy of the
// program does, runs the statements in one transaction and ends. Returns once it has committed;
// fails the test (and returns false) when it could not.
//
//     ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET LegNome = 'ALTRO' WHERE NumDoma = 5"}));
bool otherWorkstation(const QString& databasePath, const QStringList& statements);

// A case of a table of tests in which another workstation stores first and then a window stores
// the same data: the table's own case type derives from it and adds what it checks afterwards.
struct OtherWorkstationCase {
    const char* name;                                 // the case's part of the test's name
    std::vector<const char*> statements;              // what the other workstation stores first
    std::vector<std::pair<const char*, int>> boxes;   // then the window's store shows: text, answer
};

// A case of such a table prints as its name in GoogleTest's messages ("where GetParam() = ..."). A
// template, because GoogleTest's own PrintTo takes the derived type exactly and so would be
// preferred to one for the base; the constraint makes this one the more specialised.
template <typename Case>
    requires std::derived_from<Case, OtherWorkstationCase>
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// A part of the text of the question that a store meets when the other workstation changed the
// same data.
inline constexpr const char* kChangedElsewhere = "è stato modificato da un'altra postazione dopo che è stato letto";

// A part of the text of the notice that a store meets when the other workstation printed the
// application in final form meanwhile: nothing was stored.
inline constexpr const char* kPrintedElsewhere = "La domanda è stata stampata in definitivo da un'altra postazione.\r\n"
                                                 "I dati non sono stati salvati";

// Runs the case's other workstation, then expects its boxes, titled "Accesso concorrente", in
// that order. False (the test failed) when the other workstation could not store.
bool storeElsewhereFirst(const QString& databasePath, const OtherWorkstationCase& c, ScriptedMessages& messages);

// Expects the boxes of a Salva that meets one of its rows deleted at another workstation, which
// puts it back (the statements putBack, run while "Reinserire il record?" is on screen) with
// another value in data the window changed: "Sì" to putting it back, then the question about that
// data once for each answer, in that order, all titled "Accesso concorrente"; the statements
// meanwhile are stored at the other workstation while the first question is shown.
void expectPutBackElsewhere(ScriptedMessages& messages, const QString& databasePath, const QStringList& putBack,
                            const std::vector<int>& answers, const QStringList& meanwhile = {});

// The window after its store: open when `shown` names what it shows, closed (it emitted
// finished) when `shown` is empty. True when it is open, for the checks of an open window.
bool expectOpenWhenShown(const QSignalSpy& finished, const char* shown);

// The case's name in the name of a parameterised test.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};
