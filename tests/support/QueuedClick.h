#pragma once

class QAbstractButton;

// A click that the user made and that waits in the event queue (a press and a release posted to
// the button), for the handlers that yield to the event loop while they run.
void postClick(QAbstractButton* button);
