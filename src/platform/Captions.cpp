#include "platform/Captions.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>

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

} // namespace platform
