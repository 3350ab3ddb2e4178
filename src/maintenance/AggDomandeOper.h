#pragma once

#include <QString>

// Carries the operators of oper.tx1 (program folder) into their applications not yet printed in
// final form; each locked application (DomandaStampata not False) is left as it is and gets one
// line in the log fileLog. The whole step lands in one transaction. False after an error, whose
// message the user has then seen.
bool AggDomandeOper(const QString& fileLog);
