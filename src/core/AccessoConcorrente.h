#pragma once

// The questions of a store that meets another workstation's change ("Accesso concorrente").

#include <QString>

class Errore;

// The row to store was deleted at another workstation: whether to put it back.
bool ChiediReinserimento();
// Any other error of a store: true for Retry (repeat the store), false for Cancel (give up). A
// window that names the step in the box gives its own title.
bool ChiediRiprova(const Errore& e, const QString& titolo = QStringLiteral("Accesso concorrente"));
// The text of that box.
QString TestoErroreAggiornamento(const Errore& e);
