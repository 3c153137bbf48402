// The fixture of a screen test: the screen runs in a headless scene over the sample bundle (the
// committed tables and the generated art), with a temporary writable tree, the sample tables
// loaded, the senders' connections on a fresh game state (SenderTest), the audio recorded and
// the log captured. A test builds the screen, injects touches (HeadlessDirector), steps frames,
// and asserts what a player would see and what went on the wire (takeSent).
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessDirector.h"
#include "LogCapture.h"
#include "RecordingAudioBackend.h"
#include "SenderTestKit.h"
#include "TempFolder.h"
#include "cocos2d.h"

class TablesManager;

class ScreenTest : public SenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh headless director of this frame size, with the scale globals the start-up would
    // compute for it (1136 x 640 before any call).
    void useFrameSize(float width, float height);
    // Writes a table into the writable tree, where the loaders look first; reload it after.
    void writeWritableCsv(const std::string& name, const std::string& text);
    static TablesManager& tables();
    // A csv line: the id, then the given columns (column c at position c after the id), the
    // others empty.
    static std::string csvRow(int id, const std::vector<std::pair<int, std::string>>& columns);

    // The running scene, and its child of the tag cast to the screen class (null otherwise).
    static cocos2d::Scene* runningScene();
    template <class T>
    static T* screenByTag(int tag)
    {
        cocos2d::Scene* scene = runningScene();
        return scene ? dynamic_cast<T*>(scene->getChildByTag(tag)) : nullptr;
    }
    // A touch at a point of the scene (origin bottom-left), as the view reports it.
    static void tapAt(const cocos2d::Vec2& scenePoint);
    static void touchBeganAt(const cocos2d::Vec2& scenePoint);
    static void touchEndedAt(const cocos2d::Vec2& scenePoint);
    // A node's centre in scene coordinates.
    static cocos2d::Vec2 centreOf(const cocos2d::Node* node);

    std::unique_ptr<TempFolder> writableFolder;
    std::string writable; // ends with "/"
    RecordingAudioBackend* audio = nullptr;
    LogCapture log;
};
