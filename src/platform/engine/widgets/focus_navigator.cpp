#include "platform/engine/widgets/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/engine/scene.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/first_focus.h"
#include "platform/engine/widgets/modal_focus.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"

namespace engine {

namespace {

// The part of a component that takes taps, when it is a widget the focus can rest on.
PointerClickHandler* AsWidget(Component* component) {
    auto* handler = dynamic_cast<PointerClickHandler*>(component);
    return handler && handler->TakesFocus() ? handler : nullptr;
}

struct Box {
    float left = 0, right = 0, bottom = 0, top = 0;
    Vec2 Center() const { return {(left + right) / 2, (bottom + top) / 2}; }
};

Box BoxOf(const RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    Box box{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
    for (const auto& c : corners) {
        box.left = std::min(box.left, c.x), box.right = std::max(box.right, c.x);
        box.bottom = std::min(box.bottom, c.y), box.top = std::max(box.top, c.y);
    }
    return box;
}

// Whether the object is `outer` or lies inside it.
bool IsInside(const GameObject& outer, const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (o == &outer) return true;
    return false;
}

struct Entry {
    Component* widget = nullptr;
    Box box;  // where it is now
    Box at;   // where it stands on the page: its own box, or the viewport of the list that holds it
    const ScrollView* list = nullptr;  // the outermost list that holds it
    int row = 0;
};

// Gives rows to entries already sorted by `box(e)`: a new row starts at an entry whose centre lies
// below the bottom of the row's first (highest) entry. Returns the entries sorted by row, then x.
template <class BoxOfEntry>
std::vector<Entry> InRows(std::vector<Entry> entries, BoxOfEntry box) {
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return box(a).Center().y > box(b).Center().y; });
    int row = -1;
    float rowBottom = 0;
    for (auto& e : entries) {
        if (row < 0 || box(e).Center().y < rowBottom) {
            ++row;
            rowBottom = box(e).bottom;
        }
        e.row = row;
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        return a.row != b.row ? a.row < b.row : box(a).Center().x < box(b).Center().x;
    });
    return entries;
}

// Reading order: rows from the top, each row from the left. A list counts where its viewport
// stands, and its entries follow one another inside it in their own rows, wherever it is scrolled
// to, so that scrolling never reorders the page.
std::vector<Entry> Ordered(const Scene& scene) {
    std::vector<Entry> entries;
    // The pop-ups up now (ModalFocus): the keys stay inside the last of them that holds a widget.
    std::vector<const GameObject*> modals;
    const std::vector<Component*> active = scene.ActiveComponentsInDrawOrder();
    for (Component* c : active)
        if (dynamic_cast<ModalFocus*>(c)) modals.push_back(&c->Object());
    for (Component* c : active) {
        if (!AsWidget(c) || !EventSystem::Reaches(scene, *c)) continue;
        Entry e{c, BoxOf(*c->Object().Rect()), {}, nullptr, 0};
        const auto lists = EventSystem::ScrollViewsHolding(c->Object());
        e.list = lists.empty() ? nullptr : lists.back();
        e.at = e.list ? BoxOf(*e.list->Viewport()) : e.box;
        entries.push_back(e);
    }
    for (auto modal = modals.rbegin(); modal != modals.rend(); ++modal) {
        const auto outside = [&](const Entry& e) { return !IsInside(**modal, e.widget->Object()); };
        if (std::all_of(entries.begin(), entries.end(), outside)) continue;
        std::erase_if(entries, outside);
        break;
    }
    // One page-level place per list, held by its first entry.
    std::vector<Entry> page;
    for (const auto& e : entries)
        if (!e.list ||
            std::none_of(page.begin(), page.end(), [&](const Entry& p) { return p.list == e.list; }))
            page.push_back(e);
    page = InRows(std::move(page), [](const Entry& e) { return e.at; });

    std::vector<Entry> ordered;
    int row = -1, pageRow = -1;
    bool afterList = false;
    for (const auto& placed : page) {
        if (!placed.list) {
            if (placed.row != pageRow || afterList) ++row;
            pageRow = placed.row;
            afterList = false;
            ordered.push_back(placed);
            ordered.back().row = row;
            continue;
        }
        std::vector<Entry> inList;
        for (const auto& e : entries)
            if (e.list == placed.list) inList.push_back(e);
        const int first = row + 1;
        for (auto& e : InRows(std::move(inList), [](const Entry& e) { return e.box; })) {
            e.row += first;
            row = std::max(row, e.row);
            ordered.push_back(e);
        }
        pageRow = placed.row;
        afterList = true;
    }
    return ordered;
}

// The nearest row after (step 1) or before (step -1) the entry's, and in it the entry nearest in x.
std::size_t Vertical(const std::vector<Entry>& order, std::size_t from, int step) {
    const Entry& current = order[from];
    int bestRow = -1;
    std::size_t best = from;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int row = order[i].row;
        if ((row - current.row) * step <= 0) continue;
        const bool nearerRow = bestRow < 0 || (row - bestRow) * step < 0;
        if (!nearerRow && row != bestRow) continue;
        const float distance = std::fabs(order[i].box.Center().x - current.box.Center().x);
        if (nearerRow || distance < bestDistance) {
            bestRow = row;
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Scrolls every scroll view that holds the widget so far that the widget shows whole (its top
// first, when it is taller than the view).
void ScrollIntoView(Component& widget) {
    constexpr float kMargin = 28;  // room for the focus ring around the widget
    for (ScrollView* scroll : EventSystem::ScrollViewsHolding(widget.Object())) {
        const Box view = BoxOf(*scroll->Viewport());
        const Box box = BoxOf(*widget.Object().Rect());
        if (box.top > view.top)
            scroll->ScrollBy(-(box.top - view.top + kMargin));
        else if (box.bottom < view.bottom)
            scroll->ScrollBy(std::min(view.bottom - box.bottom + kMargin, view.top - box.top));
    }
}

// A scroll view of text (or anything else that takes no focus) that lies between the focused widget
// and the next one in the direction of an arrow, or beyond it when there is none, and can still
// scroll that way: the arrow scrolls it by a step before the focus moves on, so that a keyboard
// reaches every line of a help page. A list whose entries take the focus scrolls them into view
// instead; one that holds the focused or the next widget is not this.
ScrollView* TextViewOnTheWay(const Scene& scene, const Entry& current, const Entry* next, int step) {
    ScrollView* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (Component* c : scene.ActiveComponentsInDrawOrder()) {
        auto* view = dynamic_cast<ScrollView*>(c);
        if (!view || view->ScrollableHeight() <= 0) continue;
        const float position = view->VerticalNormalizedPosition();
        if (step > 0 ? position <= 0 : position >= 1) continue;
        const auto holds = [&](const Entry& e) {
            const auto lists = EventSystem::ScrollViewsHolding(e.widget->Object());
            return std::find(lists.begin(), lists.end(), view) != lists.end();
        };
        if (holds(current) || (next && holds(*next))) continue;
        const Box box = BoxOf(*view->Viewport());
        const bool beyondCurrent =
            step > 0 ? box.top <= current.box.Center().y : box.bottom >= current.box.Center().y;
        const bool beforeNext =
            !next || (step > 0 ? next->box.Center().y <= box.bottom : next->box.Center().y >= box.top);
        if (!beyondCurrent || !beforeNext || EventSystem::CoveredAt(scene, view->Object(), box.Center()))
            continue;
        const float distance = step > 0 ? current.box.bottom - box.top : box.bottom - current.box.top;
        if (distance < nearestDistance) {
            nearest = view;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// How far one arrow press scrolls text: a fifth of what the view shows.
void ScrollAStep(ScrollView& view, int step) {
    const Box box = BoxOf(*view.Viewport());
    view.ScrollBy(static_cast<float>(step) * (box.top - box.bottom) / 5);
}

// Whether the object is `outer` or lies inside it.
bool Holds(const GameObject& outer, const GameObject* object) {
    for (; object; object = object->Parent())
        if (object == &outer) return true;
    return false;
}

// What covers the widget where it lies: the outermost object around the one that would take a tap at
// the widget's centre instead of it (drawn after it) that does not hold the widget too, such as a
// pop-up's root. Null when nothing drawn after it takes the tap there: the widget was switched off, or
// its own page stopped taking taps.
const GameObject* CoverOver(const Scene& scene, const Component& widget) {
    const GameObject& object = widget.Object();
    if (!widget.IsActive() || !object.Rect()) return nullptr;
    const Vec2 center = object.Rect()->WorldCenter();
    if (!EventSystem::CoveredAt(scene, object, center)) return nullptr;
    const GameObject* cover = EventSystem::Raycast(scene, center, &object);
    if (!cover || Holds(*cover, &object) || Holds(object, cover)) return nullptr;
    while (cover->Parent() && !Holds(*cover->Parent(), &object)) cover = cover->Parent();
    return cover;
}

// The widget that a FirstFocus names, among the reachable ones in `order`: of the FirstFocus
// inside `within` (or anywhere, with null), the last in the scene whose widget is one of them and
// lies inside the FirstFocus's object. Null when none names such a widget.
Component* Named(const Scene& scene, const std::vector<Entry>& order, const GameObject* within) {
    Component* named = nullptr;
    for (Component* c : scene.ActiveComponentsInDrawOrder()) {
        auto* first = dynamic_cast<FirstFocus*>(c);
        if (!first || !first->widget) continue;
        if (within && !Holds(*within, &first->Object())) continue;
        if (!Holds(first->Object(), first->widget)) continue;
        for (const Entry& e : order)
            if (&e.widget->Object() == first->widget) named = e.widget;
    }
    return named;
}

constexpr std::size_t kRemembered = 8;  // deeper than any chain of pages and pop-ups the app opens

}  // namespace

void FocusNavigator::Attach(Scene& scene) {
    scene.SetKeyHandler([this](Scene& s, NavKey key) { Press(s, key); });
    scene.SetPointerHandler([this](Scene& s, const PointerEvent& event) {
        // Pointing at the screen puts the keyboard's ring away and forgets where it has been; the
        // next key press brings it back.
        if (event.phase == PointerPhase::Down || event.phase == PointerPhase::Tap) Clear();
        EventSystem::Deliver(s, event);
    });
    scene.AddFrameService([this, &scene] { Current(scene); });
}

void FocusNavigator::Press(Scene& scene, NavKey key) {
    keyboard_ = true;
    Component* current = Current(scene);
    const std::vector<Entry> order = Ordered(scene);
    if (order.empty()) return;
    auto at = std::find_if(order.begin(), order.end(), [&](const Entry& e) { return e.widget == current; });
    if (!current || at == order.end()) {
        Component* named = Named(scene, order, nullptr);
        Set(named ? named : order.front().widget);
        ScrollIntoView(*focused_);
        return;
    }
    const std::size_t i = static_cast<std::size_t>(at - order.begin());
    const std::size_t n = order.size();
    std::size_t next = i;
    switch (key) {
        case NavKey::Activate:
            AsWidget(current)->OnPointerClick(current->Object().Rect()->WorldCenter());
            return;
        case NavKey::Next:
            next = (i + 1) % n;
            break;
        case NavKey::Previous:
            next = (i + n - 1) % n;
            break;
        case NavKey::Right:
            next = std::min(i + 1, n - 1);
            break;
        case NavKey::Left:
            next = i == 0 ? 0 : i - 1;
            break;
        case NavKey::Down:
        case NavKey::Up: {
            const int step = key == NavKey::Down ? 1 : -1;
            next = Vertical(order, i, step);
            if (ScrollView* text =
                    TextViewOnTheWay(scene, order[i], next != i ? &order[next] : nullptr, step)) {
                ScrollAStep(*text, step);
                return;
            }
            break;
        }
    }
    Set(order[next].widget);
    ScrollIntoView(*focused_);
}

GameObject* FocusNavigator::Focused(const Scene& scene) {
    Component* current = Current(scene);
    return current ? &current->Object() : nullptr;
}

void FocusNavigator::Clear() {
    Set(nullptr);
    remembered_.clear();
    keyboard_ = false;
}

void FocusNavigator::Set(Component* widget) {
    if (widget == focused_) return;
    focused_ = widget;
    life_ = widget ? widget->Lifetime() : std::weak_ptr<const void>();
    ++revision_;
}

Component* FocusNavigator::Current(const Scene& scene) {
    if (focused_ && !life_.expired() && EventSystem::Reaches(scene, *focused_)) {
        // A remembered widget that is reachable again takes the focus back even from one that
        // stayed reachable all along (a button over every page, such as the banner's): the user
        // came back to where it was.
        if (keyboard_ && !remembered_.empty()) Return(scene);
        return focused_;
    }
    if (focused_) {
        // A destroyed widget has nothing to come back to; one that is out of reach is remembered.
        Component* lost = life_.expired() ? nullptr : focused_;
        Set(nullptr);
        if (lost) {
            const GameObject* cover = CoverOver(scene, *lost);
            Remember(*lost, cover);
            if (!Return(scene) && cover) {
                // A pop-up over the focus takes it, as a dialog focuses its first control (or the
                // one it names).
                const std::vector<Entry> order = Ordered(scene);
                Component* first = Named(scene, order, cover);
                for (const Entry& e : order) {
                    if (first || !Holds(*cover, &e.widget->Object())) continue;
                    first = e.widget;
                }
                if (first) {
                    Set(first);
                    ScrollIntoView(*first);
                }
            }
            return focused_;
        }
    }
    if (keyboard_ && !remembered_.empty()) Return(scene);
    return focused_;
}

void FocusNavigator::Remember(Component& widget, const GameObject* cover) {
    std::erase_if(remembered_, [&](const Held& held) {
        if (held.widget == &widget || held.life.expired()) return true;
        // What is remembered inside the pop-up that now covers the widget belongs to an earlier
        // showing of it: this one starts afresh.
        return cover && Holds(*cover, &held.widget->Object());
    });
    remembered_.push_back({&widget, widget.Lifetime()});
    if (remembered_.size() > kRemembered) remembered_.erase(remembered_.begin());
}

bool FocusNavigator::Return(const Scene& scene) {
    // The innermost remembered widget that is reachable again takes the focus back; those remembered
    // after it lay in what has been left to come back to it, and are forgotten.
    for (std::size_t i = remembered_.size(); i-- > 0;) {
        if (remembered_[i].life.expired()) {
            remembered_.erase(remembered_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Component* widget = remembered_[i].widget;
        if (!EventSystem::Reaches(scene, *widget)) continue;
        remembered_.resize(i);
        Set(widget);
        ScrollIntoView(*widget);
        return true;
    }
    return false;
}

std::vector<Component*> FocusNavigator::Candidates(const Scene& scene) {
    std::vector<Component*> widgets;
    for (const Entry& e : Ordered(scene)) widgets.push_back(e.widget);
    return widgets;
}

}  // namespace engine
