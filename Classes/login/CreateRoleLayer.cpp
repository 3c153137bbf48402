/*
 * Lets the player choose a hero, a sex and a name, and sends them as one registration request.
 * init reads the window size, seeds the random numbers and loads the name parts before
 * buildScreen, which needs all three. Touches go to the button pad, whose release callback runs
 * onButton; that updates _selectedIndex and _sex, and requestRole reads them with the name box's
 * text. The waiting box stays up from the request until hideWaiting or its timeout. onExit drops
 * every child and the pointers to them.
 */
#include "login/CreateRoleLayer.h"

#include "common/Clock.h"
#include "common/RandomSource.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "login/CreateRoleLayerBk.h"
#include "net/MessageCommand.h"
#include "shell/ButtonSprite.h"
#include "shell/DialogLayer.h"
#include "shell/LocalizedText.h"
#include "shell/TextField.h"
#include "shell/WaitingBox.h"
#include "tables/TablesManager.h"
#include "ui/Scale9Sprite.h"

USING_NS_CC;

namespace {
// An effect added once with its figure. An effectId of 0 marks an unused slot, and a negative z
// draws the effect behind the figure's picture.
struct StandingEffect {
    int effectId;
    int z;
    int tag;
};

// What one hero shows on the screen. Both positions are unscaled offsets from the window centre
// and go through at() before use.
struct HeroCard {
    const char* card;
    const char* cardPressed;
    Vec2 cardAt;
    const char* figure;
    Vec2 figureAt;
    StandingEffect standing[4];
    // Added again every kHeroEffectSeconds while the hero is selected; it may repeat a standing
    // effect (792, 796) or be one of its own (800).
    int periodicEffect;
};

// The order is fixed by the ids: entry 1 belongs to the button with action kActionCard0 + 1 and to
// hero 100002, so moving an entry changes which hero its card registers.
const HeroCard kHeroes[CreateRoleLayer::kHeroCount] = {
    {"role/creat_hero_portraits_miko1.png", "role/creat_hero_portraits_miko2.png", {313, 226},
     "role/miko/effect_creat_hero_miko.png", {-189, 106},
     {{790, 1, -1}, {791, 1, -1}, {792, 1, -1}, {793, 1, -1}}, 792},
    {"role/creat_hero_portraits_sorano1.png", "role/creat_hero_portraits_sorano2.png", {313, 86},
     "role/sorano/effect_creat_hero_sorano.png", {-127, 106},
     {{796, 1, -1}, {797, -1, -1}, {0, 0, -1}, {0, 0, -1}}, 796},
    {"role/creat_hero_portraits_nik1.png", "role/creat_hero_portraits_nik2.png", {313, -50},
     "role/nik/effect_creat_hero_nik.png", {-104, 106},
     {{799, -1, -1}, {808, -1, 1000}, {802, 1, -1}, {803, 1, -1}}, 800},
};

constexpr int kRoleButtonZ = 2;
constexpr int kNameBoxZ = 3;
constexpr int kIntroductionZ = 5;
const Color3B kSexLabelColour(142, 73, 53);
const char kSexBox[] = "role/role_sex_box.png";
const char kSexBoxPressed[] = "role/role_sex_box_flag.png";
const char kDice[] = "role/creat_hero_dice.png";

RandomSource& nameRandom()
{
    // Created on first use and shared by every instance, so a source that was set stays in place
    // when the screen is opened again.
    static RandomSource source;
    return source;
}

// The effect belongs to the figure once added; no pointer is kept.
void addEffect(Node* figure, int effectId, int scaleToUi, int z, int tag)
{
    EffectSprite* effect = EffectSprite::create(2, effectId, 1, scaleToUi);
    if (!effect) return;
    const Size size = figure->getContentSize();
    // A child's position counts from its parent's lower left corner, so half the size is the
    // middle of the figure.
    effect->setPosition(Vec2(size.width / 2, size.height / 2));
    figure->addChild(effect, z, tag);
    // Must follow addChild: by then the figure holds its own reference, and dropping the creator's
    // first could free the effect.
    effect->releaseCreatorReference();
}
} // namespace

Scene* CreateRoleLayer::createScene()
{
    Scene* scene = Scene::create();
    if (CreateRoleLayerBk* background = CreateRoleLayerBk::create())
        scene->addChild(background, 2, kTagRoleCreationBackground);
    if (CreateRoleLayer* layer = CreateRoleLayer::create()) scene->addChild(layer, 3, kScreenRoleCreation);
    return scene;
}

CreateRoleLayer::CreateRoleLayer()
{
    // A touch beside every button goes on to the name box and the layers below.
    _pad.setClaim(ButtonPad::Claim::kOnButton);
    _pad.setLook(ButtonPad::Look::kPicture);
    _pad.setPresses([](int actionId) { return actionId == kActionEnter; });
    _pad.setOnRelease([this](int actionId) { onButton(actionId); });
}

CreateRoleLayer::~CreateRoleLayer() = default;

void CreateRoleLayer::setRandomSource(std::function<int()> source)
{
    nameRandom().set(std::move(source));
}

void CreateRoleLayer::seedRandom()
{
    // An injected source makes its own numbers, so rand() is left alone.
    if (nameRandom().injected()) return;
    const int64_t micros = Clock().wallMicros();
    // Whole seconds and the rest are turned into milliseconds apart: 5123456 microseconds give 5 *
    // 1000 + 123456 / 1000 = 5123. The cast keeps the low 32 bits.
    const uint32_t ms = static_cast<uint32_t>(micros / 1000000 * 1000 + micros % 1000000 / 1000);
    // The background layer seeds as well while the same scene is built, perhaps in the same
    // millisecond; adding the next rand() value keeps the second seed from simply repeating the
    // first.
    std::srand(ms + static_cast<uint32_t>(std::rand()));
}

bool CreateRoleLayer::init()
{
    if (!PendingMessageLayer::init()) return false;
    Director* director = Director::getInstance();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();
    // at() reads _winSize, so no picture can be placed before the size is stored.
    addPicture("role/creat_hero_background_dark.png", at(0, 0), uiScale, 0);
    seedRandom();
    addOwnTouchListener(true);
    loadNameParts();
    buildScreen();
    schedule(CC_SCHEDULE_SELECTOR(CreateRoleLayer::playHeroEffect), kHeroEffectSeconds);
    scheduleUpdate();
    return true;
}

Vec2 CreateRoleLayer::at(float x, float y) const
{
    // In a 960 by 640 window with uiScale 1, the first card's offset (313, 226) becomes (793,
    // 546).
    return Vec2(_winSize.width / 2 + x * uiScale, _winSize.height / 2 + y * uiScale);
}

Sprite* CreateRoleLayer::addPicture(const std::string& name, const Vec2& position, float scale, int z)
{
    Sprite* picture = Sprite::create(name);
    if (!picture) return nullptr;
    picture->setPosition(position);
    picture->setScale(scale);
    addChild(picture, z);
    return picture;
}

ButtonSprite* CreateRoleLayer::addButton(const std::string& normal, const std::string& pressed, const Vec2& position,
                                         float scale, int actionId)
{
    ButtonSprite* button = ButtonSprite::create(normal, pressed, pressed);
    // A button without its picture never enters the pad, which is why users of getButton check for
    // null.
    if (!button) return nullptr;
    button->setActionId(actionId);
    button->setBaseScale(scale);
    button->setPosition(position);
    addChild(button, kRoleButtonZ);
    return _pad.add(button);
}

void CreateRoleLayer::loadNameParts()
{
    const std::string path = FileUtils::getInstance()->fullPathForFilename(resolveCsvPath("name.csv"));
    // Not fatal: the screen still opens and a name can be typed.
    if (!_nameParts.loadFile(path)) log("CreateRoleLayer: name.csv cannot be read; no random names");
}

void CreateRoleLayer::buildScreen()
{
    const float s = uiScale;
    for (int i = 0; i < kHeroCount; ++i)
        addButton(kHeroes[i].card, kHeroes[i].cardPressed, at(kHeroes[i].cardAt.x, kHeroes[i].cardAt.y), 0.75f * s,
                  kActionCard0 + i);

    const char* sexNames[] = {"男", "女"};
    const float sexLabelX[] = {230, 328};
    for (int i = 0; i < 2; ++i) {
        Label* label = Label::createWithSystemFont(sexNames[i], "", 25);
        label->setColor(kSexLabelColour);
        label->setPosition(at(sexLabelX[i], -155));
        addChild(label, kRoleButtonZ);
    }
    // Both boxes use the same pictures, so only the pressed state shows which sex is chosen.
    addButton(kSexBox, kSexBoxPressed, at(270, -155), 0.8f * s, kActionMale);
    addButton(kSexBox, kSexBoxPressed, at(365, -155), 0.8f * s, kActionFemale);
    addButton("login/login_enter1.png", "login/login_enter2.png", at(315, -280), s, kActionEnter);
    addButton(kDice, kDice, at(435, -208), s, kActionDice);
    // Matches the initial _sex of 0; the rows are otherwise repainted only after a button is
    // released.
    setButtonState(kActionMale, 1);

    addPicture("role/creat_hero_name.png", at(311, -208), s, kRoleButtonZ);
    _nameBox = ui::EditBox::create(Size(140 * s, 35 * s), TextField::backgroundFor(Color3B(255, 0, 0)));
    if (_nameBox) {
        _nameBox->setPosition(at(311, -208) + _visibleOrigin);
        _nameBox->setScale(s);
        _nameBox->setFont("", 20);
        _nameBox->setFontColor(Color3B(255, 0, 0));
        _nameBox->setPlaceHolder("Name:");
        _nameBox->setPlaceholderFontColor(Color3B(255, 255, 255));
        _nameBox->setMaxLength(kNameMaxChars);
        // The box starts with a random name, so pressing enter at once registers that name.
        _nameBox->setText(makeRandomName().c_str());
        addChild(_nameBox, kNameBoxZ);
    }

    Sprite* plate = addPicture("role/creat_hero_introduction.png", at(-151, -202), s, kRoleButtonZ);
    // The top edge is the plate's centre plus half its scaled height: centre 158, height 200 and
    // scale 1 give 258, and the text starts at 248. Without the picture the plate's intended
    // centre is used.
    const float plateTop = plate ? plate->getPositionY() + plate->getContentSize().height * s / 2 : at(0, -202).y;
    _introduction = Label::createWithSystemFont("", "", 28, Size(381 * s, 170 * s), TextHAlignment::LEFT,
                                                TextVAlignment::TOP);
    _introduction->setAnchorPoint(Vec2(0, 1));
    _introduction->setPosition(Vec2(_winSize.width / 2 - 351 * s, plateTop - 10 * s));
    _introduction->setScale(s);
    addChild(_introduction, kIntroductionZ);

    if (Sprite* logo = Sprite::create("login/creat_hero_logo.png")) {
        logo->setAnchorPoint(Vec2(0, 0.5f));
        logo->setPosition(Vec2(15, _winSize.height - 50 * s));
        logo->setScale(s);
        addChild(logo, kRoleButtonZ);
    }

    for (int i = 0; i < kHeroCount; ++i) addFigure(i);
    // Added after the cards at the same z, so it is drawn over them; children of equal z keep the
    // order in which they were added.
    _selectionFrame = addPicture("role/creat_hero_portraits2.png", at(kHeroes[0].cardAt.x, kHeroes[0].cardAt.y),
                                 0.75f * s, kRoleButtonZ);

    _selectedIndex = 0;
    setButtonState(kActionCard0, 1);
    // Comes last because it shows a figure, moves the frame and writes to _introduction, which it
    // does not check for null.
    selectHero(0);
}

void CreateRoleLayer::addFigure(int index)
{
    const HeroCard& hero = kHeroes[index];
    Sprite* figure = addPicture(hero.figure, at(hero.figureAt.x, hero.figureAt.y), uiScale, kRoleButtonZ);
    _figures[index] = figure;
    if (!figure) return;
    // The effects are children of the figure, so selectHero hides them along with it.
    for (const StandingEffect& effect : hero.standing)
        if (effect.effectId) addEffect(figure, effect.effectId, 0, effect.z, effect.tag);
}

std::string CreateRoleLayer::makeRandomName() const
{
    return _nameParts.makeRandomName([] { return nameRandom().next(); });
}

// Shows one hero's figure, frame position and description. It does not touch _selectedIndex, which
// the caller sets and from which requestRole and playHeroEffect work.
void CreateRoleLayer::selectHero(int index)
{
    // A bad index changes nothing: the previous hero stays shown.
    if (index < 0 || index >= kHeroCount) return;
    for (int i = 0; i < kHeroCount; ++i)
        if (_figures[i]) _figures[i]->setVisible(i == index);
    _selectedHeroId = kFirstHeroId + index;
    if (ButtonSprite* card = getButton(kActionCard0 + index); card && _selectionFrame)
        _selectionFrame->setPosition(card->getPosition());
    // If the table has no row for the hero, the text of the previous one stays.
    if (const _heroInfo* row = TablesManager::getInstance()->GetHeroInfo(_selectedHeroId))
        _introduction->setString(row->description);
}

void CreateRoleLayer::setButtonState(int actionId, int state)
{
    if (ButtonSprite* button = getButton(actionId)) button->setState(state);
}

void CreateRoleLayer::playHeroEffect(float)
{
    // The index needs no check: it starts at 0 and onButton stores only card actions within range.
    // The figure can still be null when its picture failed to load.
    if (Sprite* figure = _figures[_selectedIndex]) addEffect(figure, kHeroes[_selectedIndex].periodicEffect, 1, 2, -1);
}

// --- touches --------------------------------------------------------------------------------

bool CreateRoleLayer::onTouchBegan(Touch* touch, Event*)
{
    return _pad.touchBegan(touch);
}

void CreateRoleLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void CreateRoleLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void CreateRoleLayer::onButton(int action)
{
    switch (action) {
    case kActionEnter:
        requestRole();
        break;
    case kActionDice:
        if (_nameBox) _nameBox->setText(makeRandomName().c_str());
        break;
    case kActionMale:
        _sex = 0;
        break;
    case kActionFemale:
        _sex = 1;
        break;
    default:
        // The action serves as the hero index as it is, which holds only while kActionCard0 is 0.
        if (action >= kActionCard0 && action < kActionCard0 + kHeroCount) {
            selectHero(action);
            _selectedIndex = action;
        }
        break;
    }
    // Runs after every action, enter and dice included, so both rows keep showing the stored
    // choice: with _selectedIndex 1 and _sex 1, the second card and the female box.
    _pad.showTab({kActionCard0, kActionCard0 + 1, kActionCard0 + 2}, kActionCard0 + _selectedIndex);
    _pad.showTab({kActionMale, kActionFemale}, _sex == 0 ? kActionMale : kActionFemale);
}

void CreateRoleLayer::requestRole()
{
    setButtonState(kActionEnter, 1);
    const int heroId = kFirstHeroId + _selectedIndex;
    // Without a name box the name counts as empty and ends in the same message.
    const std::string name = _nameBox ? _nameBox->getText() : std::string();
    // A role without a name is no role: the server would only refuse it.
    if (name.empty()) {
        showMessage(TablesManager::getInstance()->GetLanguageText("UsernameShort"));
    } else if (TablesManager::getInstance()->HasChatKeyWord(name)) {
        showMessage(TablesManager::getInstance()->GetLanguageText("IllegalCharacters"));
    } else {
        // The box goes up before the request; a reply handled before it existed would find nothing
        // to take away, and the box would then stay until its timeout.
        showWaiting();
        MessageCommand::getInstance()->SendUserRegister(name, heroId, _sex);
    }
    setButtonState(kActionEnter, 0);
}

// --- boxes ----------------------------------------------------------------------------------

void CreateRoleLayer::showWaiting()
{
    // A second call keeps the first box and its running timeout.
    if (_waitingBox) return;
    _waitingBox = WaitingBox::show(this, kWaitingZ, [this] { onWaitingTimeout(); });
}

void CreateRoleLayer::hideWaiting()
{
    if (!_waitingBox) return;
    DialogLayer* box = _waitingBox;
    // Cleared before the removal, so a call back into this layer during it finds no box and cannot
    // remove it twice.
    _waitingBox = nullptr;
    box->removeFromParentAndCleanup(true);
}

void CreateRoleLayer::onWaitingTimeout()
{
    // The waiting box goes first, so the message does not share the screen with it.
    hideWaiting();
    showMessage(getLocalizedText("ConnectionFailed"));
}

void CreateRoleLayer::onExit()
{
    unscheduleAllCallbacks();
    removeAllChildren();
    // The pad's Vector holds references of its own, so the buttons outlive removeAllChildren and
    // are let go here.
    _pad.clear();
    // These point at children without owning them; after the removal they may dangle, and the null
    // checks elsewhere rely on them being cleared.
    _introduction = nullptr;
    _nameBox = nullptr;
    for (Sprite*& figure : _figures) figure = nullptr;
    _selectionFrame = nullptr;
    _waitingBox = nullptr;
    // Only unused textures are dropped, so this has to follow the removal of the sprites that used
    // them.
    Director::getInstance()->purgeCachedData();
    PendingMessageLayer::onExit();
}
