#include "support/AlternatingWorkstation.h"

#include "platform/Database.h"

#include <gtest/gtest.h>

namespace {

// Between two statements in the environment: a character that no statement of a test holds.
const QChar kSeparator(0x1f);

} // namespace

AlternatingWorkstation::AlternatingWorkstation(const QString& databasePath, const QStringList& first,
                                               const QStringList& second)
    : LoopingHelper(QStringLiteral("AlternatingWorkstation.DISABLED_Run"), databasePath,
                    {{QStringLiteral("ALTERNATE_FIRST"), first.join(kSeparator)},
                     {QStringLiteral("ALTERNATE_SECOND"), second.join(kSeparator)}})
{
}

// Not a test of its own: the process that AlternatingWorkstation starts.
TEST(AlternatingWorkstation, DISABLED_Run)
{
    const QStringList turns[] = {qEnvironmentVariable("ALTERNATE_FIRST").split(kSeparator, Qt::SkipEmptyParts),
                                 qEnvironmentVariable("ALTERNATE_SECOND").split(kSeparator, Qt::SkipEmptyParts)};
    platform::Database db;
    db.open(LoopingHelper::databasePath(), platform::Database::Mode::Shared);
    // A workstation stores, then works on: a short pause leaves the reader its turns.
    LoopingHelper::loop(db, 20, [&](int commits) {
        for (const QString& sql : turns[commits % 2])
            db.exec(sql);
    });
}
