#pragma once

// The identifier a course receives once, when it is first stored: 32 upper-case hexadecimal
// digits, the GUID's registry text form without braces and hyphens (Data1, Data2, Data3, then the
// eight bytes of Data4 in their order). The course export hands it to the outside training system.

#include <QString>
#include <QUuid>

// A new identifier; the empty text when no GUID could be made.
QString NuovoGuid();
// The text form of one GUID ({0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9} gives
// 0A1B2C3D4E5F60718293A4B5C6D7E8F9); the empty text for the null GUID.
QString CreaGuid(const QUuid& guid);
