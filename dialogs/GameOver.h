// The level-won dialog over the battle (z-order 10): the level number and the stars of this
// run (danli's levelStars), the result saved as it is built, and two buttons: confirm to the
// level map (tag 1) or retry the same level (tag 0).
#pragma once

#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"
#include "widgets/DialogLayer.h"

class GameOver : public DialogLayer {
public:
    static engine::Ptr<GameOver> create();  // The dialog, or nullptr
    const char* typeName() const override { return "GameOver"; }
    bool init() override;

    void InitUI();      // Pictures, stars, the saved result, the advertisement
    void onEnter() override;  // Over the battle: what the level earned, on a plate under the panel
    void ShowStars();   // Show the first levelStars stars of starList, hide the rest
    void SaveResult();  // Best stars of the level; on 3 stars at the frontier, open the next level

    std::vector<engine::Ptr<engine::Sprite>> starList;  // left, middle, right
    engine::Ptr<engine::CharMapLabel> levelLabel;        // currentLevel + 1

protected:
    void OnButton(int tag) override;  // 0 retry, 1 confirm
    bool summaryShown_ = false;
};
