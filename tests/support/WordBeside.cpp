#include "support/WordBeside.h"

#include "support/WorkedWidgets.h"

#include "platform/Captions.h"
#include "platform/Controls.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using Parts = QList<std::pair<QString, QRect>>;

std::string text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// How far apart two rectangles stand, squared: 0 when they meet.
qint64 distance(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
    const qint64 dy = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
    return dx * dx + dy * dy;
}

const std::pair<QString, QRect>* covered(const QRect& place, const Parts& parts, const QRect& except = {})
{
    for (const auto& part : parts) {
        if (part.second != except && place.intersects(part.second))
            return &part;
    }
    return nullptr;
}

// Nearer own than any other control.
bool nearer(const QRect& place, const QRect& own, const Parts& controls)
{
    const qint64 fromOwn = distance(place, own);
    return std::all_of(controls.cbegin(), controls.cend(), [&](const std::pair<QString, QRect>& c) {
        return c.second == own || fromOwn < distance(place, c.second);
    });
}

// Off box and every other control, nearer box than any of them, and with captions given over none
// of them.
bool beside(const QRect& place, const QRect& own, const Parts& controls, const Parts* captions = nullptr)
{
    return !place.intersects(own) && !covered(place, controls) && !(captions && covered(place, *captions))
           && nearer(place, own, controls);
}

// A place of the given size in area (the window's inside on the screen) beside the box, found by
// trying every position.
std::optional<QRect> besidePlace(const QSize& size, const QRect& own, const Parts& controls, const Parts* captions,
                                 const QRect& screen)
{
    for (int y = screen.top(); y + size.height() - 1 <= screen.bottom(); ++y) {
        // What reaches into the band of the places of this height.
        const QRect band(screen.left(), y, screen.width(), size.height());
        Parts across{{QString(), own}};
        for (const Parts* parts : {&controls, captions}) {
            for (const auto& part : parts ? *parts : Parts()) {
                if (part.second.intersects(band))
                    across.append(part);
            }
        }
        for (int x = screen.left(); x + size.width() - 1 <= screen.right();) {
            const QRect place(QPoint(x, y), size);
            // Past what it covers, at once: no place in between is free.
            if (const std::pair<QString, QRect>* over = covered(place, across))
                x = over->second.right() + 1;
            else if (nearer(place, own, controls))
                return place;
            else
                ++x;
        }
    }
    return std::nullopt;
}

QString nameOf(const QWidget& w)
{
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

} // namespace

Parts controlsOnScreen(const QWidget& window)
{
    Parts controls;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible())
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        // A button the user clicks though it takes no focus (the upload's "Invia") is one too.
        if (workedByUser(*w) || platform::controlKind(*w) != platform::ControlKind::None
            || (label && label->frameShape() != QFrame::NoFrame))
            controls.append({nameOf(*w), QRect(w->mapToGlobal(QPoint(0, 0)), w->size())});
    }
    return controls;
}

Parts captionsOnScreen(const QWidget& window)
{
    Parts captions;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible())
            continue;
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        if (const auto* l = qobject_cast<const QLabel*>(w); l && l->frameShape() == QFrame::NoFrame && !l->text().isEmpty())
            captions.append({l->text(), platform::labelContents(*l).translated(origin)});
        else if (const auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty())
            captions.append({g->title(), platform::groupBoxTitle(*g).translated(origin)});
    }
    return captions;
}

void expectWordBesideItsBox(const QRect& place, const QWidget& box, const QRect& screen)
{
    EXPECT_TRUE(screen.contains(place)) << "the word " << text(place) << " is off the screen " << text(screen);
    // Its window's word: inside that window, never over its title bar or the window behind.
    const QRect window = QRect(box.window()->mapToGlobal(QPoint(0, 0)), box.window()->size()).intersected(screen);
    EXPECT_TRUE(window.contains(place)) << "the word " << text(place) << " stands out of its window " << text(window);
    const QRect own(box.mapToGlobal(QPoint(0, 0)), box.size());
    // Nearest the box first: a place nearer another control is most often nearer one of those.
    Parts controls = controlsOnScreen(*box.window());
    std::stable_sort(controls.begin(), controls.end(), [&own](const auto& a, const auto& b) {
        return distance(a.second, own) < distance(b.second, own);
    });
    const Parts captions = captionsOnScreen(*box.window());
    if (beside(place, own, controls)) {
        const auto* caption = covered(place, captions);
        if (!caption)
            return;
        const std::optional<QRect> free = besidePlace(place.size(), own, controls, &captions, window);
        EXPECT_FALSE(free.has_value()) << "the word " << text(place) << " covers \"" << caption->first.toStdString()
                                       << "\" " << text(caption->second) << ", where " << text(*free)
                                       << " beside its box is free";
        return;
    }
    if (const std::optional<QRect> free = besidePlace(place.size(), own, controls, nullptr, window)) {
        ADD_FAILURE() << "the word " << text(place) << " stands off its box " << box.objectName().toStdString() << " "
                      << text(own) << ", where " << text(*free) << " is beside it";
        for (const auto& [name, control] : controls) {
            if (control == own)
                continue;
            EXPECT_FALSE(place.intersects(control)) << "it covers " << name.toStdString() << " " << text(control);
            EXPECT_LT(distance(place, own), distance(place, control))
                << "it stands as near " << name.toStdString() << " " << text(control);
        }
        return;
    }
    // Nowhere beside it: against it, so that it is still read as its word.
    EXPECT_FALSE(place.intersects(own)) << "the word " << text(place) << " covers its box " << text(own);
    EXPECT_LE(distance(place, own), 4) << "the word " << text(place) << " stands off its box " << text(own)
                                       << ", which has no place beside it";
}
