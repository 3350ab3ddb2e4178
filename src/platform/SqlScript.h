#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Splits an SQL script into its statements at semicolons that end a line; triggers
// (BEGIN ... END;) are kept whole, comment lines and blank lines dropped.
QStringList sqlStatements(const QString& script);

} // namespace platform
