// A fixture for code that plays effects: a headless director running an empty scene, the
// bundle's pictures and sounds, a temporary writable tree whose data/csv files shadow the
// bundle's tables (so a test writes only the rows it needs), recorded audio and the log.
//
//   writeCsv("effect.csv", "id,...\n601,fx,2,fx_601,4,...\n");
//   loadEffectTables();          // effect.csv, effect_time.csv and sounds.csv as they stand
//   EffectSprite* e = play(EffectSprite::create(1, 601, 0, 0));   // added to the scene
//   step(30);
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "LogCapture.h"
#include "RecordingAudioBackend.h"
#include "TempFolder.h"
#include "cocos2d.h"

// Counts the nodes it was attached to as they are freed (a node frees its user object).
class FreeCounter : public cocos2d::Ref {
public:
    explicit FreeCounter(int* freed) : _freed(freed) {}
    ~FreeCounter() override { ++*_freed; }

    static void attach(cocos2d::Node* node, int* freed)
    {
        auto* counter = new FreeCounter(freed);
        node->setUserObject(counter);
        counter->release();
    }

private:
    int* _freed;
};

// One effect.csv row, written in the column order of the table.
struct PartRow {
    int id = 0;
    int type = 0;
    std::string res{};
    int frames = 0;
    int sound = 0;
    int soundLoop = 0;
    int facingMode = 0;
    int repeat = 1;
    int cycle = 10; // hundredths of a second
    int moveDistance = 5;
    int particleFree = 0;
    int extra = 0;
    int extraTime = 0;
    int extraRepeat = 0;
    int attach = 0;
    int attachAtEdge = 0;
    std::string csv() const;
};

// One timeline entry and one effect_time.csv row.
struct Entry {
    int part = 0;
    int delay = 0;
    int anchor = 0;
    int z = 0;
    int life = 0;
};
struct TimelineRow {
    int id = 0;
    int lifetime = 0;
    std::vector<Entry> entries{}; // up to ten; the rest stay empty
    std::string csv() const;
};

// The tables' files from rows (header line included).
std::string effectCsv(const std::vector<PartRow>& rows);
std::string timelineCsv(const std::vector<TimelineRow>& rows);

class EffectTest : public ::testing::Test {
protected:
    std::unique_ptr<TempFolder> folder;
    std::string writable; // ends with "/"
    LogCapture log;
    RecordingAudioBackend* audio = nullptr;
    cocos2d::Scene* scene = nullptr;

    void SetUp() override;
    void TearDown() override;

    // A file under the writable tree (folders made as needed); csv names go to data/csv/.
    void writeWritable(const std::string& relative, const std::string& bytes);
    void writeCsv(const std::string& name, const std::string& text) { writeWritable("data/csv/" + name, text); }
    // Copies a bundle file into the writable tree under another name (a picture a test needs
    // under a name the sample set does not have).
    void copyBundleFile(const std::string& bundleRelative, const std::string& writableRelative);
    // Loads effect.csv, effect_time.csv and sounds.csv (the writable copy when one was written).
    void loadEffectTables();
    // The battle's common sprite sheet (blood rings, radar, button frames) into the frame cache.
    void loadBattleSheet();
    // Writes the two effect tables from rows and loads them with the bundle's sounds.
    void useEffects(const std::vector<PartRow>& parts, const std::vector<TimelineRow>& timelines);

    // Adds the effect (or any node) to the running scene at its centre and returns it.
    template <class T>
    T* play(T* node, int z = 0)
    {
        if (node) scene->addChild(node, z);
        return node;
    }
    void step(int frames = 1) { HeadlessDirector::step(frames); }
    // Steps one frame at a time until the condition holds; the frames stepped, or -1 after max.
    int framesUntil(const std::function<bool()>& condition, int max = 600);
    // Ends the running scene (an empty one replaces it) and drains what it freed.
    void endScene();
    // Draws the scene with the software renderer after `frames` frames and compares the picture
    // with tests/data/snapshots/<name>.png. The director is reset afterwards: the last step of a test.
    // The scene is built after the renderer's reset (which drops every action), by `build`.
    void expectSnapshot(const std::function<cocos2d::Scene*()>& build, int frames, const std::string& name,
                        int width = 320, int height = 240);
};
