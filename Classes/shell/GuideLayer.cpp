/*
 * Draws the current guide step as a dimmed screen with a hole and a marker, or first the dialog of
 * the step just completed. showStep can run every frame: it creates what is missing and otherwise
 * only moves it. A touch on the marker stores the next step id in the shared guide values and
 * passes through, so that the control below can advance the guide. The next showStep then finds
 * the completed step in guidePrevStepId and opens its dialog; closing that clears the id, and the
 * spotlight can follow.
 */
#include "shell/GuideLayer.h"

#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "shell/GuideGlobals.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

// Design points of the dialog: where the king and the panel rest and where they wait off screen.
const Vec2 kKingShown(109, 176);
const Vec2 kKingHidden(-300, 176);
const Vec2 kPanelShown(554, 111);
const Vec2 kPanelHidden(554, -300);
// The spotlight is added at z-order 0, so the panel, the king and the marker are all drawn above
// the dimming.
constexpr int kMarkerZ = 10;
constexpr int kKingZ = 5;
constexpr int kPanelZ = 4;
constexpr float kSpotlightAlphaThreshold = 0.05f;
constexpr GLubyte kDimAlpha = 128;

const _guide_info* guideRow(int stepId)
{
    return TablesManager::getInstance()->GetGuideInfo(stepId);
}

void saveGuideProgress(int stepId)
{
    MessageCommand::getInstance()->SendPlayerSaveUserGuide(stepId);
}

} // namespace

bool GuideLayer::init()
{
    if (!BaseLayer::init()) return false;
    addOwnTouchListener(true);
    _ready = true;
    return true;
}

GuideLayer::~GuideLayer()
{
    // The king stays a child to the end, so the pointer is good here.
    if (_king) _king->releaseCreatorReference();
}

void GuideLayer::onExit()
{
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}

// ---- the step ----

void GuideLayer::showStep(const Vec2& target)
{
    const _guide_info* row = guideRow(guideStepId);
    if (!row) {
        removeSpotlight();
        return;
    }
    if (!_ready) return;
    if (!guideStepArmed) {
        removeSpotlight();
        return;
    }
    // An open dialog ends the call here; otherwise showDialog would start the slide again every
    // frame.
    if (_dialogShown) return;
    if (showDialog() == 0) {
        // The completed step's dialog comes first; the spotlight waits until it is closed.
        removeSpotlight();
        return;
    }
    // A step that follows at once on the same screen may cut another hole.
    if (_spotlight && _spotlightImage != row->spotlightImage) removeClipping();
    if (!_spotlight) buildSpotlight(*row, target);
    // Set on every call, since the target point is computed anew each time and the spotlight may
    // be an existing one.
    _spotlightStencil->setPosition(target);
    if (_marker) {
        _marker->setPosition(target);
        return;
    }
    const std::string path = resolveGameEffectPath("block1x1.png");
    Sprite* marker = path.empty() ? nullptr : Sprite::create(path);
    if (!marker) return;
    addPointer(marker);
    marker->setPosition(target);
    // The scaled bounding box is also the area in which onTouchBegan lets a touch through, so this
    // scale changes more than the look.
    marker->setScale(uiScale);
    addChild(marker, kMarkerZ);
    _marker = marker;
}

void GuideLayer::buildSpotlight(const _guide_info& row, const Vec2& target)
{
    // Kept so that showStep can tell when a following step needs a different hole.
    _spotlightImage = row.spotlightImage;
    _spotlightStencil = Node::create();
    _spotlightStencil->setPosition(target);
    const std::string path = resolveGameEffectPath(row.spotlightImage + ".png");
    if (Sprite* hole = path.empty() ? nullptr : Sprite::create(path)) {
        // The hole has the same size on every frame: design units times the screen scale.
        hole->setScale(uiScale);
        // Without the picture the stencil draws nothing, and the whole screen is dimmed.
        _spotlightStencil->addChild(hole);
    }
    _spotlight = ClippingNode::create(_spotlightStencil);
    // Inverted, the clipping node draws its dark layer everywhere except where the stencil is.
    _spotlight->setInverted(true);
    // Only stencil pixels with an alpha above 0.05 count, so the hole takes the shape of the
    // picture and not of its rectangle.
    _spotlight->setAlphaThreshold(kSpotlightAlphaThreshold);
    _spotlight->addChild(LayerColor::create(Color4B(0, 0, 0, kDimAlpha)));
    addChild(_spotlight);
}

void GuideLayer::removeMarker()
{
    if (!_marker) return;
    _marker->removeFromParentAndCleanup(true);
    _marker = nullptr;
}

void GuideLayer::removeClipping()
{
    if (!_spotlight) return;
    _spotlight->removeAllChildrenWithCleanup(true);
    _spotlight->removeFromParentAndCleanup(true);
    _spotlight = nullptr;
    // The clipping node held the stencil, so both pointers must be cleared together.
    _spotlightStencil = nullptr;
}

void GuideLayer::removeSpotlight()
{
    removeClipping();
    removeMarker();
}

// ---- touches ----

bool GuideLayer::onTouchBegan(Touch* touch, Event*)
{
    // With no armed step the touch is left to the screen below.
    if (!guideStepArmed) return false;
    const _guide_info* row = guideRow(guideStepId);
    // The marker's box is in this layer's coordinates, so the touch point is converted to them
    // first.
    if (_marker && row && _marker->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) {
        // The touch goes on to the control under the spotlight, whose handler advances.
        guideNextStepId = row->nextStepId;
        // The step saved is the one to come: a touch on step 7 with next step 8 sends 8, before
        // the control below has handled the touch.
        if (row->saveStep != 0) saveGuideProgress(guideNextStepId);
        // The step is still armed here. If the control does not advance it, the next showStep puts
        // up a new marker.
        removeMarker();
        return false;
    }
    return true;
}

void GuideLayer::onTouchEnded(Touch*, Event*)
{
    if (!_dialogShown) return;
    closeDialog();
    _dialogShown = false;
    // Without this reset the next showStep would find the same completed step and open its dialog
    // again.
    guidePrevStepId = 0;
}

// ---- the dialog ----

void GuideLayer::slide(Node* node, const Vec2& designPoint)
{
    node->runAction(Sequence::create(MoveTo::create(kSlideSeconds, designPoint * uiScale), nullptr));
}

// Works on the completed step, not the current one. The king and the panel are created once, off
// screen, and kept; later dialogs slide the same nodes in again with a new text.
int GuideLayer::showDialog()
{
    const _guide_info* row = guideRow(guidePrevStepId);
    if (!row || row->dialogId == 0) return -1;

    if (!_king) {
        _king = EffectSprite::create(1, kKingEffectId, 0, 1);
        if (_king) {
            _king->setPosition(kKingHidden * uiScale);
            addChild(_king, kKingZ);
            _king->setScale(uiScale);
        }
    }
    if (_king) slide(_king, kKingShown);

    const _talk_info* talk = TablesManager::getInstance()->GetTalkInfo(row->dialogId);
    if (!_panel) {
        _panel = Sprite::create("SandUI/sandbox_king_dialog.png");
        if (_panel) {
            _panel->setScale(uiScale);
            _panel->setPosition(kPanelHidden * uiScale);
            addChild(_panel, kPanelZ);
            const Size panelSize = _panel->getContentSize();
            Label* text = Label::createWithSystemFont(talk ? talk->text : "", "", 30, Size(658, 165),
                                                      TextHAlignment::LEFT, TextVAlignment::TOP);
            text->setAnchorPoint(Vec2(0, 1));
            // The label hangs from its top-left corner: on a panel 200 high it starts at 190 and
            // runs downwards.
            text->setPosition(Vec2(70, panelSize.height - 10));
            text->setTextColor(Color4B(142, 73, 53, 255));
            _panel->addChild(text, 1, kDialogLabelTag);
            if (Sprite* next = Sprite::create("SandUI/sandbox_king_dialog_button.png")) {
                const Vec2 rest(panelSize.width - 60, 40);
                next->setScale(uiScale);
                next->setPosition(rest);
                // The button bobs without end, 10 units up and back, each way taking
                // kSlideSeconds.
                next->runAction(RepeatForever::create(Sequence::create(
                    MoveTo::create(kSlideSeconds, rest + Vec2(0, 10)), MoveTo::create(kSlideSeconds, rest), nullptr)));
                _panel->addChild(next, 1);
            }
        }
    } else if (talk) {
        if (auto* text = dynamic_cast<Label*>(_panel->getChildByTag(kDialogLabelTag))) text->setString(talk->text);
    }
    if (_panel) slide(_panel, kPanelShown);
    // Set even if the king or the panel could not be created, so that a touch still ends the
    // dialog and the guide goes on.
    _dialogShown = true;
    return 0;
}

void GuideLayer::closeDialog()
{
    // A touch while the dialog still slides in sends it out all the same: it must not stay up.
    if (_king) {
        _king->stopAllActions();
        slide(_king, kKingHidden);
    }
    if (_panel) {
        _panel->stopAllActions();
        slide(_panel, kPanelHidden);
    }
    // This is the step now current, not the one whose dialog is closing; the guide has already
    // advanced.
    const _guide_info* row = guideRow(guideStepId);
    if (row && row->spotlightImage.size() == 1) {
        // A one-character spotlight name marks the final step: the guide ends here.
        guideClosed = 1;
        // Once guideClosed is set, placeGuideStep returns before it calls showStep, so nothing
        // later would take the spotlight away.
        removeSpotlight();
        saveGuideProgress(row->nextStepId);
    }
    _dialogShown = false;
}

void GuideLayer::addPointer(Node* marker)
{
    EffectSprite* pointer = EffectSprite::create(1, kPointerEffectId, 0, 1);
    if (!pointer) return;
    const Size size = marker->getContentSize();
    pointer->setPosition(Vec2(size.width / 2, size.height / 2));
    marker->addChild(pointer);
    // Released only after addChild, when the marker holds its own reference to the pointer.
    pointer->releaseCreatorReference(); // it goes with the marker
}
