#include "core/Caratteri.h"

#include <QStringList>

namespace {

QFont carattere(const QStringList& famiglie, int punti, bool grassetto)
{
    QFont f;
    f.setFamilies(famiglie);
    // Both faces hold every character of Windows-1252, in which all the program's texts come: no
    // other face is searched to make up for a missing one (the search costs more than the face).
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setPointSize(punti);
    f.setBold(grassetto);
    return f;
}

} // namespace

QFont CarattereArial(int punti, bool grassetto)
{
    static const QStringList famiglie{QStringLiteral("Liberation Sans"), QStringLiteral("Arial")};
    return carattere(famiglie, punti, grassetto);
}

QFont CarattereTahoma(int punti, bool grassetto)
{
    static const QStringList famiglie{QStringLiteral("DejaVu Sans"), QStringLiteral("Tahoma")};
    return carattere(famiglie, punti, grassetto);
}
