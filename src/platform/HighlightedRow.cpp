/*
 * Restores the highlight on a view's current row whenever a selection change leaves nothing
 * selected.
 */
#include "platform/HighlightedRow.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace platform {

void keepCurrentRowHighlighted(QAbstractItemView* list)
{
    QItemSelectionModel* selection = list->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, list,
                     [selection](const QItemSelection&, const QItemSelection& deselected) {
                         const QModelIndex current = selection->currentIndex();
                         // The select call emits selectionChanged again; by then a selection
                         // exists, so the nested call stops here.
                         if (!deselected.isEmpty() && current.isValid() && !selection->hasSelection())
                             selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                     });
}

} // namespace platform
