// A player of the road tests on the battle screen. Each frame it looks at the screen as a person
// does (where its hero, the monsters, the stick and the buttons are drawn, which way it last
// pushed the stick, the monsters' HP bars and the items' counts) and touches it: it drags the
// stick to line up with the nearest monster in a row or column, nudges the stick to face it,
// and presses fire and, near it, the skill; an item when its hero's HP bar runs low. It reads
// positions and what is drawn; it calls nothing in the battle. Its only chance is its own seeded source, so a road is the same every
// run.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cocos2d.h"

class InputLayer;
class TankSprite;

class ScriptedPlayer {
public:
    enum class Style {
        Fight,    // lines up with monsters and shoots them
        Careless, // steps into the nearest monster's row or column, stands there, presses no button
    };

    // What it saw in its last look.
    struct View {
        bool hud = false;          // the stick and the fire button are on screen
        bool heroSeen = false;
        bool resultShown = false;  // the result screen covers the battle
        cocos2d::Vec2 hero;        // on the screen (scene points, origin bottom-left)
        float heroHp = -1;         // its HP bar, percent; -1 without a bar
        std::vector<cocos2d::Vec2> monsters; // its foes: the monsters, and in a room battle the other side
        std::vector<float> monsterHp;        // their HP bars, percent; -1 without a bar
        float cell = 0;            // one map cell on the screen
    };

    explicit ScriptedPlayer(uint32_t seed, Style style = Style::Fight);
    // A room battle, fought to its end: the player knows its hero by the seat it took in the
    // room (the camera need not keep it in the middle), and its foes are the heroes of the other
    // side (the ring under each tank shows it) as well as any monster. It shoots the weakest foe
    // already in its line and reach, else lines up with the nearest; it keeps a few steps from
    // it, walks round what takes its shots, presses a button when its charge shows full (the
    // skill first) and keeps its items.
    // Without a seat (-1, the start) its hero is the tank nearest the screen's middle and its
    // foes the monsters.
    void setOwnSeat(int seat) { _ownSeat = seat; }
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    // One frame's look and touches; call it once before each frame. Without the battle's HUD on
    // screen it only lets go of the stick.
    void act();
    // Lifts the finger off the stick (the road leaves the battle screen, or ends).
    void letGo();

    const View& view() const { return _view; }
    int firePresses() const { return _firePresses; }
    int skillPresses() const { return _skillPresses; }
    int itemPresses() const { return _itemPresses; }
    // Stick gestures begun (a finger put on the stick).
    int stickGestures() const { return _stickGestures; }
    int framesActed() const { return _frames; }
    // One line of what it saw last and did so far, for a road's failure message.
    std::string describe() const;

private:
    // Screen directions as the stick reads them.
    enum Dir : int { kNone = 0, kLeft, kRight, kUp, kDown };

    void look();
    void fight(const cocos2d::Vec2& target);
    // A room battle's fight: as fight, a few steps off the foe, and around what takes the shots.
    void fightInRoom(const cocos2d::Vec2& target);
    // Its buttons, once the hero stands in line facing the target.
    void shootInRoom();
    cocos2d::Vec2 roomTarget() const;
    void approach(const cocos2d::Vec2& target);
    // Holds the stick toward d (a new gesture when the finger is off it or pushes elsewhere).
    void push(Dir d);
    void release();
    // Lifts the finger at once (release may wait for the stick to have been steady a moment).
    void releaseNow();
    void press(cocos2d::Node* button);
    void pressUsableItem();
    // Moves toward target along the axis that lines the hero up with it, with a side step
    // around what stops it.
    void steer(const cocos2d::Vec2& target, bool lineUp);
    // The hero stands still under a held stick for a while: something is in the way.
    bool stuck() const;
    static cocos2d::Vec2 unit(Dir d);
    static Dir towards(float dx, float dy);
    static Dir sideOf(Dir d, bool first);
    bool isFoe(const TankSprite* tank) const;
    cocos2d::Vec2 nearestMonster() const;
    float monsterHpSeen() const;

    std::mt19937 _random;
    Style _style;
    int _ownSeat = -1;
    int _heroTeam = -1;
    int _offLineFrames = 0;           // frames the line below stays given up
    int _steadyFrames = 0;            // frames since the stick last changed
    bool _blockedAlongColumn = false; // the shots up or down did not get through (else left or right)
    View _view;
    InputLayer* _hud = nullptr;      // looked up each frame; never kept across frames
    cocos2d::Vec2 _mapOrigin;        // the map's corner on the screen: the hero's travel reads from it
    cocos2d::Vec2 _fieldMiddle;      // the middle of the map's walls on the screen

    Dir _held = kNone;               // the stick direction the finger pushes now
    Dir _facing = kNone;             // the direction last pushed: the hero looks that way
    cocos2d::Vec2 _stickCentre;
    float _stickReach = 0;
    std::vector<cocos2d::Vec2> _travel; // the hero's map positions of the recent frames
    Dir _detour = kNone;
    int _detourFrames = 0;
    int _nudgeFrames = 0;
    int _cooldown = 0;               // frames until the next button press
    int _presses = 0;                // fire presses at the present target without its HP dropping
    float _targetHp = -1;
    int _closeIn = 0;                // frames to walk at the target along its line
    int _frames = 0;
    int _firePresses = 0;
    int _skillPresses = 0;
    int _itemPresses = 0;
    int _stickGestures = 0;
};
