#pragma once

class QWidget;

// A click that the user made and that waits in the event queue (a press and a release posted to
// the widget: a button, or a caption that takes clicks), for the handlers that yield to the event
// loop while they run.
void postClick(QWidget* widget);
