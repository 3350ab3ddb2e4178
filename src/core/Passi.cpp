/*
 * Runs database steps under a retry loop, switches the busy pointer and probes filtered tables for
 * rows. An Errore thrown by a step goes to a box whose answer repeats or abandons it; other
 * exceptions pass straight through.
 */
#include "core/Passi.h"

#include "core/DataEnvironment.h"
#include "platform/Busy.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QApplication>

using platform::MsgBox;
namespace Msg = platform::Msg;

bool ConRiprova(const std::function<void()>& passo, const BoxErrore& box)
{
    for (;;) {
        try {
            passo();
            return true;
        } catch (const Errore& e) {
            // A retry calls passo again from its beginning, so whatever it did before throwing is
            // done twice.
            if (!box(e))
                return false;
        }
    }
}

BoxErrore TrappolaProgramma(const QString& titolo)
{
    return [titolo](const Errore& e) {
        // An Errore thrown inside conClessidra skips its closing puntatoreNormale, so the pointer
        // is restored here before the box.
        puntatoreNormale();
        if (MsgBox(e.testoBox() + QStringLiteral("\r\n\r\n")
                       + QStringLiteral("Si è verificato un errore imprevisto,"
                                        "scegliere riprova per ritentare l'operazione."),
                   Msg::RetryCancel + Msg::Exclamation, titolo)
            != Msg::Retry)
            platform::endProgram();
        return true;
    };
}

void conTrappola(const std::function<void()>& passo, const QString& titolo)
{
    ConRiprova(passo, TrappolaProgramma(titolo));
}

void clessidra()
{
    platform::Busy::set();
    // Handles pending events, user input included, so other handlers may run before the caller's
    // work starts.
    QApplication::processEvents();
}

void puntatoreNormale()
{
    platform::Busy::clear();
}

bool haRighe(const QString& comando, const platform::Filter& filtro)
{
    platform::Recordset& rs = DE().rs(comando);
    // A recordset found open is closed and not reopened afterwards.
    if (rs.isOpen())
        rs.close();
    rs.setFilter(filtro);
    rs.openTable(comando);
    const bool righe = rs.recordCount() > 0;
    rs.close();
    rs.clearFilter();
    return righe;
}
