// The town overlay's per-frame step: the badges of features with news (player values 48 and 49
// over prompt.csv), and the challenge invitation another player sent, with its answer.
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "shell/DialogLayer.h"
#include "tables/TablesManager.h"
#include "town/MainMenuExtLayer.h"
#include "town/MenuButtonLayer.h"

// Runs once per frame to put news badges on the overlay and to show a waiting challenge. The badge
// pass reads two bit sets from the player values, looks up each set bit's prompt row and adds the
// badges not yet present; _badgeList is the record of what is shown, searched by tag. This pass
// only adds badges, and removal goes through removeBadge. A challenge travels through globals: the
// pending mark starts the dialog, and the answer sends the challenger's id before clearing it.
USING_NS_CC;

namespace {
// The cast to unsigned keeps the shift well defined for bit 31; n must be 0 to 31. For the value 5
// (binary 101), n = 2 gives true and n = 1 gives false.
bool badgeBit(int valueIndex, int n)
{
    return (static_cast<uint32_t>(playerInfo.values[valueIndex]) >> n & 1u) != 0;
}
} // namespace

void MainMenuExtLayer::update(float)
{
    // The old count is compared, so the pass runs on the 120th call, which sees 119, and then the
    // count starts again.
    if (_frameCounter++ >= kBadgeFrames - 1) {
        refreshBadges();
        _frameCounter = 0;
    }
    if (challengePending != 0) {
        // Cleared first, so one request is tried once, even if the dialog cannot be shown.
        challengePending = 0;
        showChallengeInvitation();
    }
}

void MainMenuExtLayer::refreshBadges()
{
    const float u = uiScale;
    TablesManager* tables = TablesManager::getInstance();
    // Creates, tags and records a badge but does not place it: the caller must set its position
    // and add it to a parent. A scale of 0 leaves the effect's own scale alone.
    auto addBadge = [&](int effectId, int tag, float scale) -> EffectSprite* {
        EffectSprite* badge = EffectSprite::create(1, effectId, 0, scale == 0 ? 1 : 0);
        if (!badge) return nullptr;
        if (scale != 0) badge->setScale(scale);
        badge->setTag(tag);
        _badgeList.push_back(badge);
        return badge;
    };
    // Bits 0, 11 to 13 and 16 to 19 match no branch below and show nothing.
    for (int n = 0; n < 20; ++n) {
        if (!badgeBit(_PlayerInfo::kValueNewsBits, n)) continue;
        const _prompt_info* row = tables->GetPromptInfo(n);
        if (!row) continue;
        const bool quiet = badgeBit(_PlayerInfo::kValueQuietBadgeBits, n);
        const Vec2 rowPlace(row->badgeX * u, _winSize.height + row->badgeY * u);
        if (n >= 1 && n <= 9) {
            // Features 1 to 3 have their own tags, while 4 to 9 share tag 4 and so one badge. With
            // news for 5 and 7, 5 adds it and 7 finds it there; if 5 is quiet, 7 adds it.
            const int tag = n <= 3 ? n : 4;
            if (quiet || hasBadge(tag)) continue;
            if (EffectSprite* badge = addBadge(n <= 3 ? kBadgeEffectId : row->badgeEffectId, tag, 0)) {
                badge->setPosition(rowPlace);
                addChild(badge, 0);
            }
        } else if (n == 10 || n == 14 || n == 15) {
            if (quiet) continue;
            // Features 10, 14 and 15 belong to the menu bars, which can be hidden, so the bar
            // toggle also gets one badge for the three of them.
            if (!hasBadge(kBarToggleBadge) && _barToggleButton) {
                if (EffectSprite* badge = addBadge(kBadgeEffectId, kBarToggleBadge, u)) {
                    const float w = _barToggleButton->getContentSize().width;
                    const float h = _barToggleButton->getContentSize().height;
                    badge->setPosition(Vec2(_winSize.width - 12 * u - u * w / 2, 12 * u + u * h / 2));
                    addChild(badge, 0);
                }
            }
            if (hasBadge(n)) continue;
            const int cell = n == 10 ? 3 : n == 14 ? 2 : 1;
            if (EffectSprite* badge = addBadge(kBadgeEffectId, n, 0)) {
                // The first bar has no cells 2 and 3: those badges sit where their prompt row says.
                if (_menuBar1 && _menuBar1->getChildByTag(cell)) {
                    _menuBar1->placeBadge(badge, cell, 0);
                } else {
                    badge->setPosition(rowPlace);
                    addChild(badge, 0);
                }
            }
        }
    }
}

int MainMenuExtLayer::hasBadge(int badgeId) const
{
    for (Node* badge : _badgeList)
        if (badge->getTag() == badgeId) return 1;
    return 0;
}

// The pointer is copied before erase, which makes the iterator invalid, and the loop must then
// stop. The creator's reference goes last because the badge may be freed there. The result is 0
// whether or not a badge was found.
int MainMenuExtLayer::removeBadge(int badgeId)
{
    for (auto it = _badgeList.begin(); it != _badgeList.end(); ++it) {
        if ((*it)->getTag() != badgeId) continue;
        auto* badge = static_cast<EffectSprite*>(*it);
        _badgeList.erase(it);
        badge->removeAllChildrenWithCleanup(true);
        badge->removeFromParentAndCleanup(true);
        badge->releaseCreatorReference();
        break;
    }
    return 0;
}

void MainMenuExtLayer::showChallengeInvitation()
{
    // Needs a challenger with an id and a name, and no invitation already open.
    if (challengerId == 0 || challengerName.empty() || _invitationOpen) return;
    _invitationOpen = 1;
    const float u = uiScale;
    const Size size(512, 237);
    DialogLayer* dialog = DialogLayer::create(size);
    if (!dialog) {
        _invitationOpen = 0;
        return;
    }
    dialog->setKind(kTagTownOverlay);
    dialog->setSwallowAll(true);
    dialog->setPosition(Vec2(_winSize.width / 2 - 256, _winSize.height / 2 - 118.5f));
    dialog->setBackground("SandUI/tip_box.png", false);
    dialog->setScale(u);
    Label* text = Label::createWithSystemFont(challengerName + "向你发起了挑战!!!", "", 30, Size(420, 90));
    text->setTextColor(Color4B(142, 73, 53, 255));
    text->setPosition(Vec2(256, 133.5f));
    dialog->addChild(text, 10);
    const struct {
        const char* image;
        int tag;
        Vec2 at;
    } answers[] = {{"comm/union2/union2_work_yes.png", kAcceptTag, Vec2(156, 58.5f)},
                   {"comm/union2/union2_work_no.png", kRefuseTag, Vec2(356, 58.5f)}};
    for (const auto& a : answers) {
        if (auto* item = MenuItemImage::create(a.image, a.image, [this](Ref* r) { onChallengeAnswer(r); })) {
            item->setTag(a.tag);
            dialog->addMenuItem(item, a.at);
        }
    }
    // An overlay without a parent holds the dialog itself.
    if (Node* scene = getParent()) {
        scene->addChild(dialog, kInvitationSceneZ);
    } else {
        addChild(dialog, kInvitationZ);
    }
    _invitationDialog = dialog;
}

void MainMenuExtLayer::onChallengeAnswer(Ref* item)
{
    // Read before the dialog is taken down, since the item is inside it and may be freed with it.
    const int tag = item ? static_cast<Node*>(item)->getTag() : -1;
    if (_invitationDialog) {
        _invitationDialog->removeAllChildrenWithCleanup(true);
        _invitationDialog->removeFromParentAndCleanup(true);
    }
    _invitationDialog = nullptr;
    _invitationOpen = 0;
    if (tag == kAcceptTag) {
        // The id must be sent before it is reset below.
        MessageCommand::getInstance()->SendPlayerChallengeEchoServer(challengerId);
        showWaiting();
    }
    if (tag == kAcceptTag || tag == kRefuseTag) {
        challengerId = 0;
        challengerName.clear();
    }
}
