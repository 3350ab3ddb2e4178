#pragma once

#include "platform/Errore.h"

#include <QString>
#include <QStringView>

struct sqlite3;

namespace platform {

// The Italian texts of the database layer's failures. SQLite's own messages are written for
// developers, in English: they never reach a box. A failure of the engine is told by its result
// code instead (the extended code where it says more than the primary one: a duplicate key
// rather than any refused row), in a sentence the user can act on.

// The sentence for one of SQLite's result codes, primary or extended; 0 is a failure the engine
// gave no code for.
QString engineErrorText(int code);

// The same, followed in parentheses by the names the engine's message gives, for support: the
// table or column of a statement the engine refused, the columns of a refused key. Only names
// taken from messages of known form follow, never the message itself. The one message that is
// shown is a trigger's refusal (RAISE): the schema's author wrote it for the user, in the
// program's words; it is quoted as outside text is, cut to its head.
QString engineErrorText(int code, QStringView engineMessage);

// The names that follow the sentence of e (as above), empty when none do.
QString engineErrorNames(const Errore& e);

// The rule a row that the engine refused broke, for callers that tell it in their own words.
enum class RowRefusal { None, DuplicateKey, MissingValue, WrongValue };
RowRefusal rowRefusal(const Errore& e);

// Whether the failure e is another connection holding the database (busy or locked) beyond the
// wait: a database in use, not a damaged one.
bool heldElsewhere(const Errore& e);

// The Errore of a failure of the engine: the caller's number (the callers test it, so it stays
// as the original platform numbered the failure), the text above and the code as codiceNativo.
Errore engineError(qint64 numero, int code, QStringView engineMessage);
// The same for the last failure of a connection, with its extended code and message.
Errore engineError(qint64 numero, sqlite3* connection);

// Errore(ConnessioneChiusa) for an operation on a connection that is closed.
Errore closedConnection();

// Errore(Fallimento) for an update or delete of a row that no key addresses.
Errore missingKey();

// Errore 3265 (item not found) for a column that the row has not, named.
Errore noSuchField(const QString& name);

} // namespace platform
