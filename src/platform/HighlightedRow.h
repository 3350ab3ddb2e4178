#pragma once

class QAbstractItemView;

namespace platform {

// Gives a list or grid from which the user picks one row the rule its buttons rely on: they act
// on the row the user sees highlighted, and that row is the current one. Once a row is
// highlighted, only another row takes the highlight from it. Left alone, Qt's single selection
// takes the highlight off at a click beside the rows, a Ctrl+click on the row or Ctrl+Space and
// leaves the row current: a button that reads the current row then acts on a row no longer shown
// as chosen, and one that reads the highlighted row finds none.
//
// A list without a current row stays without a highlight. The program clears a list as before:
// removing all its rows, or setting no current index and then clearing the selection, leaves
// nothing highlighted; rows removed around the current one leave the neighbour Qt makes current
// highlighted. Call once, after the list has its model.
void keepCurrentRowHighlighted(QAbstractItemView* list);

} // namespace platform
