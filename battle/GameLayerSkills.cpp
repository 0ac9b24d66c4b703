// The three skills: pierce, scatter and the giant. A tap spends a charge and starts the skill's
// active time; the countdown runs in the battle's active frame only, so a dialog freezes it.
// Pierce and scatter act where bullets are hit-tested and fired (they read skillCd[0] and
// skillCd[1]); the giant walks and captures here.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "app/model/Format.h"
#include "app/model/Progress.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "battle/NPC.h"
#include "engine/audio/Audio.h"
#include "engine/base/DesignSize.h"
#include "engine/base/Log.h"
#include "hud/GameJuRen.h"

using namespace engine;

namespace {

struct SkillInfo {
    int activeFrames;         // 60 frames a second
    const char* startText;    // the seconds label on the frame of the tap
    const char* tapLine;      // debug log line of every tap
    const char* emptyLine;    // debug log line when no charge is left
};

constexpr std::array<SkillInfo, 3> kSkills{{
    {1800, "30", "click chuanci", "buzu"},
    {2400, "40", "click sandan", "sandanbuzu"},
    {480, "8", "click manniu", "manniubuzu"},
}};

constexpr int kGiant = 2;
constexpr float kGiantStartX = kDesignWidth;  // at the right edge, halfway up
constexpr float kGiantStartY = kDesignHeight / 2.0f;
constexpr int kGiantZ = 4;

// The part of a monster the giant has to touch: the middle 40 % of its picture both ways.
Rect giantTarget(const NPC& npc) {
    Size s = npc.getContentSize();
    Rect box = npc.getBoundingBox();
    float cx = box.minX() + box.size.width / 2, cy = box.minY() + box.size.height / 2;
    return {cx - 0.2f * s.width, cy - 0.2f * s.height, 0.4f * s.width, 0.4f * s.height};
}

}  // namespace

void GameLayer::UseSkill(int skill) {
    if (skill < 0 || skill >= static_cast<int>(kSkills.size())) return;
    auto i = static_cast<size_t>(skill);
    const SkillInfo& info = kSkills[i];
    log::write(info.tapLine);
    // The charge test comes first: a skill with no charge left opens the shop even while active.
    if (skillCount[i] < 1) {
        log::write(info.emptyLine);
        OpenSkillShop();
        return;
    }
    if (skillCd[i] != 0) return;  // active: the button is locked

    skillCount[i] -= 1;
    progress::skillCharges(skill + 1).set(skillCount[i]);
    skillCountLabels[i]->setString(formatInt("%d", skillCount[i]));
    skillCd[i] = info.activeFrames;
    skillCdLabels[i]->setString(info.startText);
    skillCdLabels[i]->setVisible(true);

    if (skill == kGiant) {
        if (danli::getInter()->musicOn) audio::playEffect("niuniu.mp3", 1.0f, 0.0f, 1.0f);
        if (auto bull = GameJuRen::CreateJuren()) {
            bull->setPosition(kGiantStartX, kGiantStartY);
            addChild(bull, kGiantZ);
            giant = bull;
        }
    }
}

// Called last in the active frame.
void GameLayer::UpdateCD() {
    for (size_t i = 0; i < kSkills.size(); ++i) {
        if (skillCd[i] <= 0) continue;
        skillCd[i] -= 1;
        skillTimers[i]->setPercentage(static_cast<float>(skillCd[i]) /
                                      static_cast<float>(kSkills[i].activeFrames) * 100.0f);
        skillCdLabels[i]->setString(formatInt("%d", skillCd[i] / 60));

        if (i == kGiant) {
            auto bull = std::dynamic_pointer_cast<GameJuRen>(giant);
            if (bull) {
                bull->MoveUpdate();
                // Every walking monster it touches is caught, with no roll of the odds, no net
                // and no sound; monsters already being captured are passed over.
                Rect body = bull->getBoundingBox();
                for (size_t n = 0; n < npcs.size(); ++n) {
                    Ptr<NPC> npc = npcs[n];
                    if (npc->npcState != 0) continue;
                    if (body.intersectsRect(giantTarget(*npc))) Capture(npc.get());
                }
            }
        }

        if (skillCd[i] == 0) {
            skillCdLabels[i]->setVisible(false);
            if (i == kGiant && giant) {
                giant->removeFromParent();
                giant = nullptr;
            }
        }
    }
}
