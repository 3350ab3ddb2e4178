#pragma once

class QWidget;

namespace platform {

// How the user works a widget, for what must keep clear of it (the word told beside a box, the
// help window): the one answer to "is this a control?".
enum class ControlKind {
    // Not a control: a frame, a label, a picture, or a widget that only holds controls (a tab
    // widget, a scroll area), each of which counts for itself.
    None,
    // Pressed, doing something at once: a button (not a check box or an option button), a tab bar,
    // or a widget marked with markPressed.
    Pressed,
    // Any other control, which the user ticks, chooses, types into or reads: check boxes, option
    // buttons, boxes, lists and grids, texts, sliders, calendars, progress bars, and any other
    // widget that takes the keyboard's focus and holds no widget of its window that does (a web
    // page's view); enabled or not.
    Other,
};

ControlKind controlKind(const QWidget& widget);

// Whether a widget shows with its window, now or once the user chooses the page it stands on (a
// tab not shown): false for a widget hidden on purpose, or one that is no part of window.
bool shownWithWindow(const QWidget& widget, const QWidget& window);

// Marks a widget that the user presses though it is no button (a caption of a menu that opens its
// entry): it counts as ControlKind::Pressed.
void markPressed(QWidget& widget);

} // namespace platform
