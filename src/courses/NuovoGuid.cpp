/*
 * Creates GUIDs through Qt and writes them as bare hexadecimal text.
 */
#include "courses/NuovoGuid.h"

QString CreaGuid(const QUuid& guid)
{
    if (guid.isNull())
        return {};
    // Id128 writes lower-case digits, hence toUpper.
    return QString::fromLatin1(guid.toByteArray(QUuid::Id128)).toUpper();
}

QString NuovoGuid()
{
    return CreaGuid(QUuid::createUuid());
}
