/*
 * Creates the shared slots on first use, empty until filled.
 */
#include "core/Servizi.h"

Servizi& Servizi::istanza()
{
    static Servizi s;
    return s;
}
