#pragma once
// One row of the invitation list: background, check box, avatar (a lazily
// loaded picture, downloaded through the picture cache), name, and the
// pulsing "+1" heart. Tapping the check box toggles the row.

#include <functional>
#include <string>

#include "engine/core/geometry.h"
#include "widgets/custom_one_touch_layout.h"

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

    // Sets the row's choice without calling onSelect.
    void setChoice(bool value);
    bool isSelected() const { return selected; }
    const std::string& getFriendId() const { return friendId; }
    // The avatar shows the downloaded picture (not the placeholder).
    bool hasPicture() const { return pictureShown; }
    DynamicSprite* getAvatar() const { return avatar; }
    // A completed tap on the check box.
    void onSelectFriendTouch();

    std::function<void(bool selected)> onSelect;

private:
    FriendNode() = default;
    void showCheck();
    void fitAvatar();

    std::string friendId;
    bool selected = false;
    bool pictureShown = false;
    CustomOneTouchImageView* checkMark = nullptr;  // child
    DynamicSprite* avatar = nullptr;               // child of the avatar frame
    float avatarSide = 0;
};
