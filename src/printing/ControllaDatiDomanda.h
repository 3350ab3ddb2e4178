#pragma once

// The completeness check of the current application before it is printed or sent: the operator's
// data, the legal seat and the application's own sites with courses, rule after rule, then every
// value that the transmission file would carry (see VerificaContenutoFile), and last every
// course's stored figures against those its stored inputs give with the course card's rule
// (core/CalcoloPreventivo); the first rule that fails is shown under "Stampa non disponibile" (for
// the sites, every site that breaks it) and the answer is false. An application printed in final
// form passes at once. The check reports to attesa (the main window's wait panel, which shows a
// bar) while it runs. Database failures show the program's Retry/Cancel box titled
// "ControllaDatiDomanda".

namespace platform {
class Progress;
}

bool ControllaDatiDomanda(platform::Progress& attesa);
