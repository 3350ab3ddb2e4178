#pragma once

class QWidget;

// Checks that the configuration file QUORVA.INI is in the program folder, points gFileINI() at
// it and reads the installation type. An empty type is a first run: the installation dialogs ask
// for it and the choice is written to the file (asked again while the file refuses it). A missing
// file or a type that is neither "StandAlone" nor "Multiutenza" ends the program (the latter after
// clearing the settings, so that the next start asks again). The installation dialogs open over
// finestraAvvio (the start-up's window); the splash, when it is up, is closed first so that it
// does not stand in front.
void ControllaIni(QWidget* finestraAvvio);
