#pragma once

// Field checks run before a record is stored, the help call and the debug notice.

#include "platform/DatabaseFile.h"

#include <QString>

#include <initializer_list>
#include <utility>

class Errore;
class QFileDialog;
class QLineEdit;
class QWidget;

// False, with the prompt shown (critical icon, "Verifica dati"), when the control's text is empty;
// the control gets the focus when it is enabled. Takes QLineEdit, QTextEdit, QPlainTextEdit and
// QComboBox. A text of blanks is not empty.
bool ControllaObbligatorio(QWidget* controllo, const QString& prompt);

// A Salva's (or a Conferma's) check of what its boxes' character rule refuses (MettiTestoTrasmissibile):
// a text the rule did not see come in (one the program put there, or an earlier version stored)
// may hold a character that the transmission file cannot carry. The first box of finestra that
// holds one, in the order Tab goes through them (those on tabs not shown too), is named in a box
// (critical icon, "Verifica dati": "Il campo Intest. conto contiene il carattere ..."), and gets
// the focus on its tab (FuocoDopoRifiuto): false. A box the user cannot change there (read-only,
// disabled, hidden on purpose) is not judged: it could not be corrected.
bool ControllaCaratteriCaselle(QWidget& finestra);

// The text a box shows, whatever its kind (QLineEdit, QTextEdit, QPlainTextEdit, a QComboBox's
// current item): never Null, "" for an empty box. Another kind of control has no text: Errore 438.
QString TestoCasella(const QWidget* casella);

// The box that shows a column, from a window's table of columns and their boxes, found without
// regard to case; nullptr when the table has none.
QWidget* CasellaDi(std::initializer_list<std::pair<const char*, QWidget*>> caselle, const QString& colonna);

// Runs the e-mail rules on the box's text, and then the transmission file's (no character without
// a Windows-1252 code, no control character); the first failing rule is shown (information icon,
// "Indirizzo e-mail") and the box gets the focus back. gEmailValida is true only when all pass.
void ControllaEmail(QLineEdit* casella);
// The message of the first failing rule (the empty-text rule excluded), "" when the address passes.
QString VerificaEmail(const QString& indirizzo);
// ControllaEmail's last rule alone, for a road that carries the address without a box of its own
// (the assistance request reads the setting): "L'indirizzo e-mail contiene il carattere "Ω", che
// il file di trasmissione non può contenere.", or "" when the file and the requests can carry it.
QString DifettoEmailTrasmissibile(const QString& indirizzo);

// For the windows that choose the database file: true when file is a whole database of the
// program that this workstation can write and lock where it lies. Otherwise the reason, naming the
// file by its path (and, for a symbolic link that leads nowhere or a loop of links, where it
// leads), is shown (critical icon, titolo) and the result is false: the user is asked to
// choose the program's database (one that this workstation can write, when that is what failed),
// unless the file is in use by another workstation or waits for a workstation that may write it to
// roll back an update left in the middle (to be tried again later). The check reads the whole file off the
// windows' thread, with the busy pointer and finestra disabled meanwhile; a file that another
// workstation holds is waited for as AttendiBaseDati tells it, and Annulla there refuses the file as
// in use.
bool ControllaBaseDati(QWidget& finestra, const QString& file, const QString& titolo);

// VerificaBaseDati of file off the windows' thread (through AttendiBaseDati), with the busy pointer
// (cleared at the end unless the caller had set it): a file that another workstation holds is
// waited for in words over genitore (none: the window stands alone), and Annulla there, or a wait
// that runs out, makes the file InUse. The window goes as soon as the check holds the file, before
// it reads it: the verdict on a file the other workstation let go is the check's, never InUse.
// Which windows take input meanwhile is the caller's.
platform::DatabaseFile::Verdict VerificaBaseDatiInAttesa(QWidget* genitore, const QString& file);

// The database file chosen in dialogo by a window that chooses it (the first run's settings,
// "Opzioni"), shown over finestra: a file is taken only once ControllaBaseDati (titled "Controllo
// dati") has passed it, as soon as it is chosen, so that no window holds a file that the other
// would refuse. The chosen path; empty when the dialog was cancelled or the file refused.
QString ScegliBaseDati(QWidget& finestra, QFileDialog& dialogo);

// True when the text is an acceptable date: without separator "ddmmyyyy", with one "dd?mm?yyyy"
// (10 characters, pieces trimmed); a real calendar date, year 1900 or later. A text that does not
// cut into three pieces shows "Errore in Modulo.General::ControllaDataS :..." and gives false.
bool ControllaDataS(const QString& data, const QString& separatore = QString());

// Opens the help at the topic of the context number; "File di Aiuto non presente" when the help
// file gFileHelp is missing.
void MostraAiuto(qint16 contesto);
// The window the help belongs to when no modal window is in front: the main window sets itself
// when it is built.
void ImpostaFinestraAiuto(QWidget* finestra);

// Shows testo (title "Messaggio visibile solo in debug") only under the switch "DEBUG".
void MsgDebug(const QString& testo);

// The error box of a routine that gives up at its first error: "Errore in " + finestra + "." +
// routine + " - " + number + " - " + description, critical icon, the program's title.
void ErroreProcedura(const QString& finestra, const QString& routine, const Errore& e);
