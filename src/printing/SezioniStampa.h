#pragma once

// The sections of a printout: their templates in the program folder, the name under which the
// switch "STAMPA_SU_FILE" saves them, whether they run over several pages, and their printers.
// Adding a section's printer is writing its routine and naming it in the table of
// SezioniStampa.cpp; its template is resources/templates/<template name>/.

#include <QString>

namespace platform {
class Docx;
}
class ViewStam;

enum class Sezione { P01, P02, P03, P3_0, P04, P05, P6_0, P6_1, P08 };

// A section printer's own fields (the common ones and the page counter are written by the run):
// the document is the section's template, already opened; corso is the course code of the
// course sections (empty for the others).
using CompilaSezione = void (*)(ViewStam& vista, platform::Docx& documento, const QString& corso);

struct SezioneStampa {
    Sezione sezione;
    const char* nome;       // "P05": saved as "hh-mm-ss_NNN_P05.docx"
    const char* modello;    // "_LENTIX-05.dat"
    bool multiPagina;       // numbers its own pages from the counter on
    CompilaSezione compila; // nullptr: the section prints its template with the common fields only
};

const SezioneStampa& DatiSezione(Sezione sezione);
