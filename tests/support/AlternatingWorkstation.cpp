#include "support/AlternatingWorkstation.h"

#include "platform/Database.h"
#include "platform/Errore.h"

#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Between two statements in the environment: a character that no statement of a test holds.
const QChar kSeparator(0x1f);

} // namespace

AlternatingWorkstation::AlternatingWorkstation(const QString& databasePath, const QStringList& first,
                                               const QStringList& second)
    : m_helper(QStringLiteral("AlternatingWorkstation.DISABLED_Run"), databasePath,
               {{QStringLiteral("ALTERNATE_DB"), databasePath},
                {QStringLiteral("ALTERNATE_FIRST"), first.join(kSeparator)},
                {QStringLiteral("ALTERNATE_SECOND"), second.join(kSeparator)}},
               QStringLiteral("ALTERNATE_STOP"), "ALTERNATING", QStringLiteral("COMMITS"))
{
}

// Not a test of its own: the process that AlternatingWorkstation starts.
TEST(AlternatingWorkstation, DISABLED_Run)
{
    const QString stopFile = qEnvironmentVariable("ALTERNATE_STOP");
    const QStringList turns[] = {qEnvironmentVariable("ALTERNATE_FIRST").split(kSeparator, Qt::SkipEmptyParts),
                                 qEnvironmentVariable("ALTERNATE_SECOND").split(kSeparator, Qt::SkipEmptyParts)};
    platform::Database db;
    db.open(qEnvironmentVariable("ALTERNATE_DB"), platform::Database::Mode::Shared);
    int commits = 0;
    int failures = 0;
    while (!QFileInfo::exists(stopFile)) {
        try {
            platform::Database::Transaction t(db);
            for (const QString& sql : turns[commits % 2])
                db.exec(sql);
            t.commit();
            if (++commits == 1)
                std::cout << "ALTERNATING" << std::endl;
            // A workstation stores, then works on: a short pause leaves the reader its turns.
            QThread::msleep(20);
        } catch (const Errore& e) {
            // A reader that holds its read longer than the busy timeout: counted, and the turns
            // go on.
            ++failures;
            std::cout << "FAILED " << e.what() << std::endl;
        }
    }
    db.close();
    std::cout << "COMMITS " << commits << " FAILURES " << failures << std::endl;
}
