/*
 * Joins the leftover kinds of four sources into one list, built on each call.
 */
#include "main/TabellaResti.h"

#include "core/RigheCancelletti.h"
#include "maintenance/ArchivioBaseDati.h"
#include "printing/CorsaStampa.h"

QList<TipoResto> TabellaResti()
{
    return RestiDelleCopie() + QList<TipoResto>{RestoRisposte()} + RestiDeiSalvataggi() + RestiDelleStampe();
}
