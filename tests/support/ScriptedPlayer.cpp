#include "ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "HeadlessDirector.h"
#include "battle/InputLayer.h"
#include "common/ScreenId.h"
#include "entities/BattlePhysics.h"
#include "entities/JoyStickCtrl.h"
#include "entities/PlayButtonSprite.h"
#include "entities/TankSprite.h"

USING_NS_CC;

namespace {
// The fingers: one holds the stick, the other taps the buttons.
constexpr intptr_t kStickFinger = 7;
constexpr intptr_t kButtonFinger = 8;
// Frames between two button presses: a person does not tap every frame.
constexpr int kPressGap = 9;
// Fire presses at one monster whose HP bar does not move before the player walks closer.
constexpr int kUselessPresses = 8;
constexpr int kCloseInFrames = 45;
// A held stick under which the hero moved less than this for kStuckFrames frames is blocked.
constexpr int kStuckFrames = 12;
constexpr float kStuckTravel = 2.0f;
constexpr int kNudgeFrames = 2;
// Items are kept for trouble: the hero's HP bar under this.
constexpr float kItemHp = 70.0f;
// How near a room battle's player lets the hero it fights come, in cells, and how far its
// shots carry (the weapon's reach, as the player learns it).
constexpr float kStandOffCells = 2.0f;
constexpr float kReachCells = 5.5f;
constexpr float kCloseShotCells = 3.0f;
// Frames a room battle's player keeps off a line its shots did not get through, and keeps the
// stick as it is before changing it.
constexpr int kOffLineFrames = 150;
constexpr int kSteadyFrames = 10;

// Where a node is drawn on the screen (scene points).
Vec2 onScreen(const Node* node)
{
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

Vec2 centreOnScreen(const Node* node)
{
    const Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

bool drawn(const Node* node)
{
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void touch(void (*what)(intptr_t, float, float), intptr_t finger, const Vec2& scenePoint)
{
    const Vec2 p = Director::getInstance()->convertToUI(scenePoint);
    what(finger, p.x, p.y);
}
} // namespace

ScriptedPlayer::ScriptedPlayer(uint32_t seed, Style style)
    : _random(seed)
    , _style(style)
{
}

ScriptedPlayer::~ScriptedPlayer()
{
    letGo();
}

Vec2 ScriptedPlayer::unit(Dir d)
{
    switch (d) {
    case kLeft: return Vec2(-1, 0);
    case kRight: return Vec2(1, 0);
    case kUp: return Vec2(0, 1);
    case kDown: return Vec2(0, -1);
    default: return Vec2::ZERO;
    }
}

ScriptedPlayer::Dir ScriptedPlayer::towards(float dx, float dy)
{
    if (std::fabs(dx) >= std::fabs(dy)) return dx < 0 ? kLeft : (dx > 0 ? kRight : kNone);
    return dy < 0 ? kDown : kUp;
}

ScriptedPlayer::Dir ScriptedPlayer::sideOf(Dir d, bool first)
{
    if (d == kLeft || d == kRight) return first ? kUp : kDown;
    return first ? kLeft : kRight;
}

void ScriptedPlayer::look()
{
    _view = View();
    _hud = nullptr;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    auto* hud = dynamic_cast<InputLayer*>(scene->getChildByTag(kTagBattleInput));
    Node* field = scene->getChildByTag(kScreenBattle);
    if (!hud || !field) return;
    _view.resultShown = hud->getChildByTag(kTagBattleResult) != nullptr;
    if (hud->getJoystick() && hud->getAttackButton() && drawn(hud->getJoystick()) && !hud->isHudHidden()) {
        _view.hud = true;
        _hud = hud;
    }

    // The map's walls stand one cell apart: the nearest two blocks of one row give the cell.
    float cell = std::numeric_limits<float>::max();
    std::vector<Vec2> blocks;
    Rect walls;
    for (Node* child : field->getChildren())
        if (child->getTag() == kBattleTagBlock && drawn(child)) {
            blocks.push_back(onScreen(child));
            walls = blocks.size() == 1 ? Rect(blocks.back().x, blocks.back().y, 0, 0)
                                        : walls.unionWithRect(Rect(blocks.back().x, blocks.back().y, 0, 0));
        }
    _fieldMiddle = Vec2(walls.getMidX(), walls.getMidY());
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = i + 1; j < blocks.size(); ++j) {
            const float dx = std::fabs(blocks[i].x - blocks[j].x);
            if (std::fabs(blocks[i].y - blocks[j].y) < 0.5f && dx > 1.0f) cell = std::min(cell, dx);
        }

    // The ring under each tank shows its side; the camera keeps the player's own hero nearest
    // the screen's middle, unless the player knows it by its seat.
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 middle(win.width / 2, win.height / 2);
    float heroDistance = std::numeric_limits<float>::max();
    const TankSprite* hero = nullptr;
    std::vector<const TankSprite*> tanks;
    for (Node* child : field->getChildren()) {
        auto* tank = dynamic_cast<TankSprite*>(child);
        if (!tank) continue;
        // A hero in a hiding block is not drawn; its own player still knows where it went in.
        const bool seen = drawn(tank);
        if (seen) tanks.push_back(tank);
        if (tank->getTeam() == TankSprite::kTeamMonsters) continue;
        const float distance = onScreen(tank).distance(middle);
        const bool mine = _ownSeat >= 0 ? tank->getSeatIndex() == _ownSeat && !hero
                                        : seen && distance < heroDistance;
        if (!mine) continue;
        hero = tank;
        heroDistance = distance;
    }
    _heroTeam = hero ? hero->getTeam() : -1;
    if (hero) {
        _view.hero = onScreen(hero);
        _view.heroSeen = true;
        _view.heroHp = hero->getHpBar() ? hero->getHpBar()->getPercentage() : -1;
        if (cell == std::numeric_limits<float>::max()) cell = hero->getBoundingBox().size.width;
    }
    for (const TankSprite* tank : tanks) {
        if (!isFoe(tank)) continue;
        const Vec2 at = onScreen(tank);
        // Only what the screen shows.
        if (at.x < 0 || at.y < 0 || at.x > win.width || at.y > win.height) continue;
        _view.monsters.push_back(at);
        _view.monsterHp.push_back(tank->getHpBar() ? tank->getHpBar()->getPercentage() : -1);
    }
    _view.cell = cell == std::numeric_limits<float>::max() ? 76.0f : cell;
    _mapOrigin = field->convertToWorldSpace(Vec2::ZERO);
}

float ScriptedPlayer::monsterHpSeen() const
{
    // The HP bars of the monsters on screen, summed: a shot that hits shows in it.
    Scene* scene = Director::getInstance()->getRunningScene();
    Node* field = scene ? scene->getChildByTag(kScreenBattle) : nullptr;
    if (!field) return 0;
    float sum = 0;
    for (Node* child : field->getChildren()) {
        auto* tank = dynamic_cast<TankSprite*>(child);
        if (tank && drawn(tank) && isFoe(tank) && tank->getHpBar()) sum += tank->getHpBar()->getPercentage();
    }
    return sum;
}

bool ScriptedPlayer::isFoe(const TankSprite* tank) const
{
    if (tank->getTeam() == TankSprite::kTeamMonsters) return true;
    return _ownSeat >= 0 && _heroTeam >= 0 && tank->getTeam() != _heroTeam;
}

Vec2 ScriptedPlayer::nearestMonster() const
{
    Vec2 best = _view.monsters.front();
    for (const Vec2& m : _view.monsters)
        if (m.distance(_view.hero) < best.distance(_view.hero)) best = m;
    return best;
}

void ScriptedPlayer::act()
{
    ++_frames;
    ++_steadyFrames;
    look();
    if (!_view.hud || !_view.heroSeen || _view.resultShown) {
        letGo();
        _travel.clear();
        return;
    }
    _travel.push_back(_view.hero - _mapOrigin);
    if (_travel.size() > kStuckFrames) _travel.erase(_travel.begin());
    if (_cooldown > 0) --_cooldown;

    if (_view.monsters.empty()) {
        // Nothing in sight: toward the middle of the field (its walls' middle), from where the
        // screen shows most of it.
        _presses = 0;
        _targetHp = -1;
        if (_fieldMiddle.distance(_view.hero) < _view.cell)
            release();
        else
            steer(_fieldMiddle, false);
        return;
    }
    const Vec2 target = _ownSeat >= 0 ? roomTarget() : nearestMonster();
    if (_style == Style::Careless)
        approach(target);
    else if (_ownSeat >= 0)
        fightInRoom(target);
    else
        fight(target);
}

Vec2 ScriptedPlayer::roomTarget() const
{
    // The weakest foe already in line within the weapon's reach, so shots start at once.
    const float line = _view.cell * 0.3f;
    int best = -1;
    for (size_t i = 0; i < _view.monsters.size(); ++i) {
        const Vec2 d = _view.monsters[i] - _view.hero;
        const bool inLine = std::fabs(d.x) < line || std::fabs(d.y) < line;
        if (!inLine || d.length() > _view.cell * kReachCells) continue;
        if (best < 0 || _view.monsterHp[i] < _view.monsterHp[size_t(best)]) best = int(i);
    }
    return best >= 0 ? _view.monsters[size_t(best)] : nearestMonster();
}

void ScriptedPlayer::approach(const Vec2& target)
{
    // Into the monster's row or column, and there it stands.
    const float line = _view.cell * 0.3f;
    if (std::fabs(target.y - _view.hero.y) < line || std::fabs(target.x - _view.hero.x) < line) {
        release();
        return;
    }
    steer(target, true);
}

void ScriptedPlayer::fight(const Vec2& target)
{
    const float dx = target.x - _view.hero.x;
    const float dy = target.y - _view.hero.y;
    const float line = _view.cell * 0.3f;
    Dir aim = kNone;
    if (std::fabs(dy) < line) aim = dx < 0 ? kLeft : kRight;
    else if (std::fabs(dx) < line) aim = dy < 0 ? kDown : kUp;

    if (_closeIn > 0) {
        --_closeIn;
        steer(target, false);
        return;
    }
    if (aim == kNone) {
        _presses = 0;
        steer(target, true);
        return;
    }
    // In line: turn to it (a short push), then stand and shoot.
    if (_facing != aim || _nudgeFrames > 0) {
        if (_facing != aim) _nudgeFrames = kNudgeFrames;
        push(aim);
        if (--_nudgeFrames <= 0) release();
        return;
    }
    release();
    if (_cooldown > 0) return;

    const float hp = monsterHpSeen();
    if (_targetHp >= 0 && hp < _targetHp) _presses = 0;
    _targetHp = hp;
    if (_presses >= kUselessPresses) {
        // The shots do not reach it (something stands between): walk at it.
        _presses = 0;
        _closeIn = kCloseInFrames;
        return;
    }
    const float distance = target.distance(_view.hero);
    PlayButtonSprite* skill = _hud->getSkillButton();
    // A skill button without its icon holds no skill.
    if (skill && drawn(skill) && skill->getIcon() && drawn(skill->getIcon()) && distance < _view.cell * 4 &&
        _random() % 4 == 0) {
        press(skill);
        ++_skillPresses;
    } else if (_view.heroHp >= 0 && _view.heroHp < kItemHp && _random() % 3 == 0) {
        pressUsableItem();
    } else {
        press(_hud->getAttackButton());
        ++_firePresses;
        ++_presses;
    }
    _cooldown = kPressGap;
}

void ScriptedPlayer::fightInRoom(const Vec2& target)
{
    const Vec2 d = target - _view.hero;
    const float line = _view.cell * 0.3f;
    // Heroes standing on each other do not hit each other (a shot leaves past the muzzle).
    if (d.length() < _view.cell * kStandOffCells) {
        _presses = 0;
        steer(_view.hero - d, false);
        return;
    }
    if (_offLineFrames > 0) --_offLineFrames;
    const bool rowBlocked = _offLineFrames > 0 && !_blockedAlongColumn;
    const bool columnBlocked = _offLineFrames > 0 && _blockedAlongColumn;
    Dir aim = kNone;
    if (std::fabs(d.y) < line && !rowBlocked) aim = d.x < 0 ? kLeft : kRight;
    else if (std::fabs(d.x) < line && !columnBlocked) aim = d.y < 0 ? kDown : kUp;
    if (aim == kNone) {
        _presses = 0;
        // Around what stopped the shots: into the foe's other line (its row when the column was
        // blocked), walking the long way with side steps around what is in the way.
        if (columnBlocked) steer(Vec2(_view.hero.x, target.y), false);
        else if (rowBlocked) steer(Vec2(target.x, _view.hero.y), false);
        else steer(target, true);
        return;
    }
    if (_facing != aim || _nudgeFrames > 0) {
        if (_facing != aim) _nudgeFrames = kNudgeFrames;
        push(aim);
        if (--_nudgeFrames <= 0) release();
        return;
    }
    // Along the line it walks in to a close shot, shooting once in reach: the nearer, the less
    // time the foe has to step out of the line.
    if (d.length() > _view.cell * kCloseShotCells) push(aim);
    else release();
    if (_cooldown > 0 || d.length() > _view.cell * kReachCells) return;
    const float hp = monsterHpSeen();
    if (_targetHp >= 0 && hp < _targetHp) _presses = 0;
    _targetHp = hp;
    if (_presses >= kUselessPresses) {
        // Something between takes the shots: this line is given up for a while.
        _presses = 0;
        _offLineFrames = kOffLineFrames;
        _blockedAlongColumn = aim == kUp || aim == kDown;
        return;
    }
    shootInRoom();
}

void ScriptedPlayer::shootInRoom()
{
    // A button's dark cover turns as it charges; full, it is ready.
    auto charged = [](ProgressTimer* cover) { return !cover || cover->getPercentage() >= 100.0f; };
    PlayButtonSprite* skill = _hud->getSkillButton();
    if (skill && drawn(skill) && skill->getIcon() && drawn(skill->getIcon()) && charged(_hud->getSkillMask())) {
        press(skill);
        ++_skillPresses;
    } else if (charged(_hud->getAttackMask())) {
        press(_hud->getAttackButton());
        ++_firePresses;
    } else {
        return;
    }
    ++_presses;
    _cooldown = kPressGap;
}

void ScriptedPlayer::pressUsableItem()
{
    // An item button is worth a tap when its count shows one left.
    for (int slot = 0; slot < 3; ++slot) {
        PlayButtonSprite* button = _hud->getItemButton(slot);
        if (!button || !drawn(button) || !button->getQuantityLabel()) continue;
        const std::string count = button->getQuantityLabel()->getString();
        if (count.empty() || count == "0") continue;
        press(button);
        ++_itemPresses;
        return;
    }
    press(_hud->getAttackButton());
    ++_firePresses;
    ++_presses;
}

void ScriptedPlayer::steer(const Vec2& target, bool lineUp)
{
    if (_detourFrames > 0) {
        --_detourFrames;
        push(_detour);
        if (stuck()) _detourFrames = 0;
        return;
    }
    const float dx = target.x - _view.hero.x;
    const float dy = target.y - _view.hero.y;
    Dir d;
    if (lineUp) {
        // The shorter way into the monster's row or column.
        d = std::fabs(dy) <= std::fabs(dx) ? (dy < 0 ? kDown : kUp) : (dx < 0 ? kLeft : kRight);
    } else {
        d = towards(dx, dy);
    }
    if (d == kNone) {
        release();
        return;
    }
    if (_held == d && stuck()) {
        // Blocked: a step to one side (the seed picks which), about a cell's walk.
        _detour = sideOf(d, _random() % 2 == 0);
        _detourFrames = 20 + static_cast<int>(_random() % 20);
        _travel.clear();
        push(_detour);
        return;
    }
    push(d);
}

bool ScriptedPlayer::stuck() const
{
    return _travel.size() >= kStuckFrames && _travel.front().distance(_travel.back()) < kStuckTravel;
}

void ScriptedPlayer::push(Dir d)
{
    if (!_hud || d == kNone) return;
    // A room battle's player holds the stick steady a moment at least: each change is a control
    // event every client gets, and a thumb flicking every frame floods them.
    if (_ownSeat >= 0 && d != _held && _steadyFrames < kSteadyFrames) return;
    JoyStickCtrl* stick = _hud->getJoystick();
    const Vec2 centre = centreOnScreen(stick);
    // The stick's rim on the screen: its drawn size, less a little.
    const float reach = stick->getBoundingBox().size.width * 0.35f;
    if (_held != kNone && centre.distance(_stickCentre) > 0.5f) releaseNow();
    if (_held == kNone || !stick->isActive()) {
        if (_held != kNone) releaseNow();
        _stickCentre = centre;
        _stickReach = reach;
        touch(HeadlessDirector::touchBegan, kStickFinger, centre);
        ++_stickGestures;
        _travel.clear();
    }
    if (_held != d) {
        touch(HeadlessDirector::touchMoved, kStickFinger, _stickCentre + unit(d) * _stickReach);
        _steadyFrames = 0;
    }
    _held = d;
    _facing = d;
}

void ScriptedPlayer::release()
{
    if (_ownSeat >= 0 && _steadyFrames < kSteadyFrames) return;
    releaseNow();
}

void ScriptedPlayer::releaseNow()
{
    if (_held == kNone) return;
    touch(HeadlessDirector::touchEnded, kStickFinger, _stickCentre + unit(_held) * _stickReach);
    _held = kNone;
    _steadyFrames = 0;
}

void ScriptedPlayer::letGo()
{
    if (_held == kNone) return;
    if (Director::getInstance()->getRunningScene()) releaseNow();
    _held = kNone;
}

void ScriptedPlayer::press(Node* button)
{
    const Vec2 at = centreOnScreen(button);
    touch(HeadlessDirector::touchBegan, kButtonFinger, at);
    touch(HeadlessDirector::touchEnded, kButtonFinger, at);
}

std::string ScriptedPlayer::describe() const
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "player after %d frames: hud %d, hero %s(%.0f, %.0f) HP %.0f%%, %zu monsters in sight, cell %.0f; "
                  "%d stick gestures, %d fire, %d skill, %d item presses",
                  _frames, _view.hud ? 1 : 0, _view.heroSeen ? "" : "unseen ", _view.hero.x, _view.hero.y, _view.heroHp,
                  _view.monsters.size(), _view.cell, _stickGestures, _firePresses, _skillPresses, _itemPresses);
    return line;
}
