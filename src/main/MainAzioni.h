#pragma once

// What the main window's menu entries do, and the windows and routines of the other parts of the
// program that they reach.

#include "main/MainMenu.h"

#include <QList>
#include <QString>

class Main;
class QWidget;

namespace MainAzioni {

// The entries of the main window's menu, one row each: its button and label, text, picture and
// action. A new entry is one row here (and its action beside the others).
const QList<VoceMenu>& voci();

// Fills the slots of Servizi (core/Servizi.h) with the program's own windows and routines: at start,
// and again in tests that have put stand-ins there.
void ripristinaServizi();

// The action of the entry whose button is named pulsante.
void esegui(Main& main, const QString& pulsante);

// The guard of the entries that need a current application: true (and the warning shown) when
// there is none.
bool nessunaDomanda();

} // namespace MainAzioni
