#pragma once

// Maintenance routines kept with the start-up window. No start-up step, menu entry or other
// routine runs them; each does its work when called.
namespace Manutenzione {

// Deletes the registry files (and Operatori.txt, Componenti.txt) from the program folder; when a
// registry file remains, says so and ends the program.
void CancellaFileInstallazione();
// Reopens CorsiDB exclusively; when it cannot, says so and ends the program.
void RiapriDBEsclusivo();
// Warns about unprinted applications holding courses of an operator with a component outside the
// application's province.
void SpostaCorsi();
// Deletes the per-year cost rows beyond each course's total duration (except two actions).
void AggSpese();
// Converts the old expense sub-item codes ("01" -> "1", item codes in lower case) or, when the
// new codes are already there, deletes the old ones; a failure that leaves old codes ends the program.
void BonificaSottoVociSpesa();
// Rebuilds the saved query QryCorsiSottoVociSpesa.
void QryCorsiSottoVociSpesa();
void Z_Dubbi_per_Dominio();
void Z_AvanzamentoLavori();

} // namespace Manutenzione
