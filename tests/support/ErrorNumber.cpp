/*
 * Runs a callable and reduces its outcome to one number; an Errore numbered 0 reads like no throw.
 */
#include "support/ErrorNumber.h"

#include "platform/Errore.h"

qint64 errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Errore& e) {
        return e.numero();
    }
    return 0;
}
