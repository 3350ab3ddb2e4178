/*
 * Selects the item, then emits activated with the index the list took.
 */
#include "platform/SetByProgram.h"

#include <QComboBox>

namespace platform {

void selectIndex(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(list->currentIndex());
}

} // namespace platform
