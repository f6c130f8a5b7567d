#pragma once
// One row of the invitation list: background, check box, avatar (a lazily
// loaded picture, downloaded through the picture cache), name, and the
// pulsing "+1" heart. Tapping the check box toggles the row. A row can be
// given another friend (show), so that a long list needs rows only for the
// friends in view. A friend whose id cannot be invited has no check box and
// cannot be selected.

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/geometry.h"
#include "widgets/custom_one_touch_layout.h"

namespace engine {
class Label;
}
namespace engine::ui {
class ImageView;
}
class CustomOneTouchImageView;
class DynamicSprite;

class FriendNode : public CustomOneTouchLayout {
public:
    static FriendNode* create(const engine::Size& rowSize, const std::string& id, const std::string& name,
                              const std::string& pictureUrl);
    bool init(const engine::Size& rowSize, const std::string& id, const std::string& name,
              const std::string& pictureUrl);

    // Shows another friend in this row, with its choice.
    void show(const std::string& id, const std::string& name, const std::string& pictureUrl, bool choice);
    // Sets the row's choice without calling onSelect (not for a friend that cannot be selected).
    void setChoice(bool value);
    bool isSelectable() const { return selectable; }
    bool isSelected() const { return selected; }
    const std::string& getFriendId() const { return friendId; }
    // The avatar shows the downloaded picture (not the placeholder).
    bool hasPicture() const { return pictureShown; }
    DynamicSprite* getAvatar() const { return avatar; }
    // A completed tap on the check box.
    void onSelectFriendTouch();

    std::function<void(bool selected)> onSelect;

    // The list's index of the friend shown (kept for the list's use).
    std::size_t getListIndex() const { return listIndex; }
    void setListIndex(std::size_t index) { listIndex = index; }

private:
    FriendNode() = default;
    void showCheck();
    void fitAvatar();

    void showPicture(const std::string& url);

    std::string friendId;
    std::string pictureUrl;
    std::size_t listIndex = 0;
    bool selected = false;
    bool selectable = false;
    bool pictureShown = false;
    CustomOneTouchImageView* checkMark = nullptr;  // child
    engine::Label* nameLabel = nullptr;            // child of the name box
    DynamicSprite* avatar = nullptr;               // child of the avatar frame
    float avatarSide = 0;
};
