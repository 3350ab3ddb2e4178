#pragma once

class QComboBox;

namespace platform {

// A value set by the program runs the same handlers as the user's choice, also when the item was
// already selected. A list's handlers connect to QComboBox::activated, which Qt emits for the
// user's choices (mouse, keys, wheel) but neither for setCurrentIndex nor for clear(): emptying or
// refilling a list from the program therefore runs nothing, and selecting through here runs them.
void selectIndex(QComboBox* list, int index);

} // namespace platform
