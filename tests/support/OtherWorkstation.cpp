/*
 * Plays a second workstation by running this test program again as a helper, which gets the
 * database path and the statements through environment variables. otherWorkstation waits for the
 * helper to end, so a caller that gets true finds the data already changed. The functions for the
 * boxes build on it: they queue in ScriptedMessages what the window's store should show, and a box
 * may start a further helper while it is on screen.
 */
#include "support/OtherWorkstation.h"

#include "platform/Database.h"
#include "platform/Errore.h"
#include "support/HelperProcess.h"
#include "support/ScriptedMessages.h"

#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Between two statements in the environment: a character that no statement of a test holds.
const QChar kSeparator(0x1f);

} // namespace

bool otherWorkstation(const QString& databasePath, const QStringList& statements)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    startHelperProcess(p, QStringLiteral("OtherWorkstation.DISABLED_Run"),
                       {{QStringLiteral("OTHER_DB"), databasePath}, {QStringLiteral("OTHER_SQL"), statements.join(kSeparator)}});
    // Generous wait: a hang guard only.
    const bool ended = p.waitForFinished(60000);
    const QByteArray output = p.readAll();
    // The marker is needed besides the exit code, which can be 0 when no test ran.
    const bool done = ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && output.contains("COMMITTED");
    EXPECT_TRUE(done) << "the other workstation did not commit: " << output.constData();
    return done;
}

bool storeElsewhereFirst(const QString& databasePath, const OtherWorkstationCase& c, ScriptedMessages& messages)
{
    QStringList statements;
    for (const char* sql : c.statements)
        statements << QString::fromUtf8(sql);
    // On failure no box is queued, so the caller should stop there.
    if (!otherWorkstation(databasePath, statements))
        return false;
    for (const auto& [text, answer] : c.boxes)
        messages.expect(QString::fromUtf8(text), answer, QStringLiteral("Accesso concorrente"));
    return true;
}

void expectPutBackElsewhere(ScriptedMessages& messages, const QString& databasePath, const QStringList& putBack,
                            const std::vector<int>& answers, const QStringList& meanwhile)
{
    const QString title = QStringLiteral("Accesso concorrente");
    // The hooks run after this function has returned, so they capture the path and the statements
    // by copy.
    messages.expect(QStringLiteral("Reinserire il record?"), platform::Msg::Yes, title)
        .whenShown([databasePath, putBack] { otherWorkstation(databasePath, putBack); });
    for (std::size_t i = 0; i < answers.size(); ++i) {
        messages.expect(QString::fromUtf8(kChangedElsewhere), answers[i], title);
        // With two answers the question is expected twice, but only the first showing stores
        // meanwhile.
        if (i == 0 && !meanwhile.isEmpty())
            messages.whenShown([databasePath, meanwhile] { otherWorkstation(databasePath, meanwhile); });
    }
}

bool expectOpenWhenShown(const QSignalSpy& finished, const char* shown)
{
    // shown is dereferenced, so it must not be null. For a closed window exactly one finished
    // signal is accepted, not two.
    const bool open = *shown != '\0';
    EXPECT_EQ(finished.count(), open ? 0 : 1) << (open ? "the window closed" : "the window stayed open");
    return open;
}

// Not a test of its own: the process that otherWorkstation starts.
TEST(OtherWorkstation, DISABLED_Run)
{
    platform::Database db;
    try {
        db.open(qEnvironmentVariable("OTHER_DB"), platform::Database::Mode::Shared);
        platform::Database::Transaction t(db);
        for (const QString& sql : qEnvironmentVariable("OTHER_SQL").split(kSeparator, Qt::SkipEmptyParts))
            db.exec(sql);
        t.commit();
        db.close();
        // Printed only after commit and close have succeeded; an Errore before that skips it and
        // fails the helper's test.
        std::cout << "COMMITTED" << std::endl;
    } catch (const Errore& e) {
        FAIL() << e.what();
    }
}
