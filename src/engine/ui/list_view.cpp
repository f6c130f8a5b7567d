#include "engine/ui/list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/input/touch.h"

namespace engine::ui {

namespace {
constexpr float kDragThreshold = 15;        // units a drag on an item moves before it scrolls
constexpr float kStretchResistance = 0.5f;  // share of a drag applied past an end
constexpr float kInertiaDecay = 4;          // 1/s: velocity falls to ~2% in a second
constexpr float kOverscrollDecay = 30;      // 1/s: stops fast when flung past an end
constexpr float kSpringRate = 12;           // 1/s: springing back closes this share of the gap per second
constexpr float kStopSpeed = 5;             // units/s below which inertia stops
}  // namespace

ListView::ListView() = default;

ListView::~ListView() {
    // Balances the retain() that insertCustomItem() took for each item.
    for (Widget* w : items_) w->release();
}

ListView* ListView::create() {
    auto* l = new ListView();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool ListView::init() {
    if (!Layout::init()) return false;
    // The container keeps the default ABSOLUTE type, so its own arranging leaves alone the item
    // positions that ListView::doLayout() sets.
    inner_ = Layout::create();
    inner_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    Layout::addChild(inner_, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ListView::onEnter() {
    Layout::onEnter();
    // update() has to run each frame for flings, springing back and the measuring of drag speed.
    scheduleUpdate();
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, items_.size()); }

void ListView::insertCustomItem(Widget* item, std::size_t index) {
    if (!item) return;
    // The list holds its own reference besides the container's, so the pointers in items_ stay
    // valid until removeItem() or the destructor gives them up.
    item->retain();
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<long>(index), item);
    inner_->addChild(item);
    requestDoLayout();
}

void ListView::removeItem(std::size_t index) {
    if (index >= items_.size()) return;
    Widget* w = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    // Taken out of the container before the list's reference is released, so w is still alive
    // during the removal.
    inner_->removeChild(w, true);
    w->release();
    requestDoLayout();
}

void ListView::removeAllItems() {
    while (!items_.empty()) removeItem(items_.size() - 1);
}

long ListView::getIndex(const Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    requestDoLayout();
}

const Size& ListView::getInnerContainerSize() const { return inner_->getContentSize(); }
Vec2 ListView::getInnerContainerPosition() const { return inner_->getPosition(); }
void ListView::setInnerContainerPosition(const Vec2& p) { inner_->setPosition(p); }

// For a view of 400 and a container of 1000 this is -600: the container hangs below the view and
// their top edges meet. The scroll offset counts up from 0 at this point.
float ListView::minY() const { return getContentSize().height - inner_->getContentSize().height; }
float ListView::getScrollOffset() const { return inner_->getPositionY() - minY(); }
float ListView::getMaxScrollOffset() const { return maxY() - minY(); }

void ListView::jumpToTop() {
    velocity_ = 0;
    inner_->setPosition(0, minY());
}

void ListView::jumpToBottom() {
    velocity_ = 0;
    inner_->setPosition(0, maxY());
}

bool ListView::isAutoScrolling() const {
    float y = inner_->getPositionY();
    // The small tolerance keeps rounding errors at an end from counting as movement.
    return !dragging_ && (velocity_ != 0 || y < minY() - 0.01f || y > maxY() + 0.01f);
}

void ListView::doLayout() {
    const Size view = getContentSize();
    // Read before the container is resized, since minY() depends on its height. Before the first
    // layout the height is 0, and the list starts at the top.
    float offset = inner_->getContentSize().height > 0 ? getScrollOffset() : 0;
    float total = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        total += items_[i]->getContentSize().height * items_[i]->getScaleY();
        // The margin goes between items only: three items of 50 with a margin of 10 make 170.
        if (i + 1 < items_.size()) total += margin_;
    }
    // Never less than the view, so minY() is at most 0 and a short list stays against the top
    // edge.
    float height = std::max(view.height, total);
    inner_->setContentSize(Size(view.width, height));
    float top = height;
    for (Widget* w : items_) {
        Size s(w->getContentSize().width * w->getScaleX(), w->getContentSize().height * w->getScaleY());
        Vec2 ap = w->getAnchorPoint();
        w->setPosition(view.width / 2 - s.width / 2 + s.width * ap.x, top - s.height + s.height * ap.y);
        top -= s.height + margin_;
    }
    // Keep the same item at the top of the view.
    float y = minY() + offset;
    // While a finger holds the list it may be stretched past an end, and clamping here would make
    // it jump under the finger.
    if (!dragging_) y = std::clamp(y, minY(), maxY());
    inner_->setPosition(0, y);
}

void ListView::scrollBy(float dy) {
    float y = inner_->getPositionY();
    float target = y + dy;
    if (bounce_) {
        bool outside = target < minY() || target > maxY();
        // With minY() at -600, y at -600 and dy at -20, the target -620 lies outside, so the
        // container moves only to -610. With a view of 400 the limit below stops it at -800.
        if (outside) target = y + dy * kStretchResistance;
        float limit = getContentSize().height / 2;  // never further than half the view past an end
        target = std::clamp(target, minY() - limit, maxY() + limit);
    } else {
        target = std::clamp(target, minY(), maxY());
    }
    inner_->setPositionY(target);
}

void ListView::beginDrag(int touchId, const Vec2& location) {
    dragging_ = true;
    scrolling_ = false;
    touchId_ = touchId;
    dragStart_ = lastPoint_ = location;
    pendingMove_ = 0;
    velocity_ = 0;
}

bool ListView::moveDrag(const Vec2& location) {
    if (!scrolling_ && std::fabs(location.y - dragStart_.y) < kDragThreshold) return false;
    if (!scrolling_) {
        scrolling_ = true;
        lastPoint_ =
            Vec2(location.x, dragStart_.y + (location.y > dragStart_.y ? kDragThreshold : -kDragThreshold));
    }
    float dy = location.y - lastPoint_.y;
    lastPoint_ = location;
    scrollBy(dy);
    pendingMove_ += dy;
    return true;
}

void ListView::endDrag() {
    dragging_ = false;
    scrolling_ = false;
    touchId_ = -1;
    // With inertia on, the speed measured during the drag stays and update() continues it as a
    // fling.
    if (!inertia_) velocity_ = 0;
}

bool ListView::onTouchBegan(Touch* touch, Event* event) {
    if (dragging_) return false;  // one touch at a time
    if (!Layout::onTouchBegan(touch, event)) return false;
    beginDrag(touch->getId(), touch->getLocation());
    // Must come after beginDrag(), which clears the flag.
    scrolling_ = true;  // a drag on the list itself scrolls at once
    return true;
}

void ListView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (dragging_ && touch->getId() == touchId_) moveDrag(touch->getLocation());
}

void ListView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (dragging_ && touch->getId() == touchId_) endDrag();
}

void ListView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (dragging_ && touch->getId() == touchId_) endDrag();
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::BEGAN:
            if (!dragging_) beginDrag(touch->getId(), touch->getLocation());
            break;
        case TouchEventType::MOVED:
            if (dragging_ && touch->getId() == touchId_) {
                bool wasScrolling = scrolling_;
                // The item's touch is cancelled once, on the move that starts the scrolling; until
                // then the item keeps its touch and can still be tapped.
                if (moveDrag(touch->getLocation()) && !wasScrolling) sender->cancelTouchByParent();
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            if (dragging_ && touch->getId() == touchId_) endDrag();
            break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

void ListView::update(float dt) {
    if (dt <= 0) return;
    if (dragging_) {
        // Smoothed drag speed, used as the fling speed when the finger lifts.
        float instant = pendingMove_ / dt;
        velocity_ = velocity_ * 0.5f + instant * 0.5f;
        pendingMove_ = 0;
        return;
    }
    float y = inner_->getPositionY();
    bool outside = y < minY() || y > maxY();
    if (velocity_ != 0) {
        float before = y;
        scrollBy(velocity_ * dt);
        y = inner_->getPositionY();
        if (y == before) velocity_ = 0;  // clamped at an end
        velocity_ *= std::exp(-(outside ? kOverscrollDecay : kInertiaDecay) * dt);
        if (std::fabs(velocity_) < kStopSpeed) velocity_ = 0;
        outside = y < minY() || y > maxY();
    }
    if (outside && bounce_) {
        float target = y < minY() ? minY() : maxY();
        if (velocity_ != 0 && (target - y) * velocity_ > 0)
            velocity_ = 0;  // already heading back: spring takes over
        if (velocity_ == 0) {
            float k = 1 - std::exp(-kSpringRate * dt);
            float next = y + (target - y) * k;
            if (std::fabs(target - next) < 0.5f) next = target;
            inner_->setPositionY(next);
        }
    }
}

}  // namespace engine::ui
