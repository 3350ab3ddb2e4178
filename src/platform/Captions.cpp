#include "platform/Captions.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>

#include <utility>

namespace platform {

QRect labelContents(const QLabel& l)
{
    const bool rich = l.textFormat() == Qt::RichText || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text()));
    if (!l.pixmap().isNull() || rich)
        return l.contentsRect();
    if (l.text().isEmpty())
        return {};
    const int m = l.margin();
    const QRect area = l.contentsRect().adjusted(m, m, -m, -m);
    const int flags = int(l.alignment()) | (l.wordWrap() ? int(Qt::TextWordWrap) : 0) | int(Qt::TextShowMnemonic);
    return l.fontMetrics().boundingRect(area, flags, l.text()).intersected(l.rect());
}

QRect groupBoxTitle(const QGroupBox& g)
{
    QStyleOptionGroupBox option;
    option.initFrom(&g);
    option.text = g.title();
    option.lineWidth = 1;
    option.textAlignment = g.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    option.features = g.isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    QRect title = g.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &g);
    if (g.isCheckable())
        title |= g.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, &g);
    return title;
}

namespace {

// A label's words without its mnemonic marks, blanks and final colon; empty for a label that shows
// no words.
QString labelWords(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label || label->isHidden() || !label->pixmap().isNull())
        return {};
    QString words = label->text();
    words.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    words = words.simplified();
    while (words.endsWith(QLatin1Char(':')))
        words.chop(1);
    return words.trimmed();
}

// The layout that holds item (a widget's item or a layout) directly, and the item's index there.
std::pair<QLayout*, int> holder(const QWidget& window, const QWidget* widget, const QLayout* layout)
{
    for (QLayout* l : window.findChildren<QLayout*>()) {
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* item = l->itemAt(i);
            if ((widget && item->widget() == widget) || (layout && item->layout() == layout))
                return {l, i};
        }
    }
    return {nullptr, -1};
}

// The caption of the item at index in layout: before it on its row, or above it.
QString captionIn(QLayout& layout, int index)
{
    const auto wordsAt = [](QLayoutItem* item) { return item ? labelWords(item->widget()) : QString(); };
    // Stops at a widget that is no label: a caption before it is that widget's.
    const auto other = [](QLayoutItem* item) {
        return item && ((item->widget() && !qobject_cast<const QLabel*>(item->widget())) || item->layout());
    };
    if (auto* grid = qobject_cast<QGridLayout*>(&layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c) {
            QLayoutItem* item = grid->itemAtPosition(row, c);
            if (const QString words = wordsAt(item); !words.isEmpty())
                return words;
            if (other(item))
                break;
        }
        if (row > 0)
            return wordsAt(grid->itemAtPosition(row - 1, column));
        return {};
    }
    if (auto* box = qobject_cast<QBoxLayout*>(&layout)) {
        const bool row = box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
        for (int i = index - 1; i >= 0; --i) {
            QLayoutItem* item = box->itemAt(i);
            if (item->spacerItem())
                continue;
            if (const QString words = wordsAt(item); !words.isEmpty())
                return words;
            if (other(item) || !row)
                break;
        }
    }
    return {};
}

} // namespace

QString captionOf(const QWidget& box)
{
    const QWidget& window = *box.window();
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() == &box) {
            if (const QString words = labelWords(label); !words.isEmpty())
                return words;
        }
    }
    // Outwards from the box, through the layouts and the frames that hold it.
    const QWidget* widget = &box;
    const QLayout* layout = nullptr;
    for (int depth = 0; depth < 32; ++depth) {
        const auto [holding, index] = holder(window, widget, layout);
        if (!holding)
            break;
        if (const QString words = captionIn(*holding, index); !words.isEmpty())
            return words;
        // A layout is held by another, or is the top layout of a widget (a frame), which its own
        // parent's layout holds.
        if (qobject_cast<const QLayout*>(holding->parent())) {
            widget = nullptr;
            layout = holding;
            continue;
        }
        const QWidget* owner = holding->parentWidget();
        if (!owner || owner == &window)
            break;
        if (const auto* frame = qobject_cast<const QGroupBox*>(owner); frame && !frame->title().trimmed().isEmpty())
            return frame->title().simplified();
        widget = owner;
        layout = nullptr;
    }
    return {};
}

} // namespace platform
