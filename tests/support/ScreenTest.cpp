/*
 * Puts the process-wide state a screen depends on into a known condition before each test and
 * clears it afterwards. The order in SetUp matters: the file utilities get the temporary folder
 * first, then the director and caches are reset, and only then are the tables loaded. The touch
 * helpers take scene points and convert them to view points before injecting them.
 */
#include "ScreenTest.h"

#include <algorithm>
#include <fstream>

#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "shell/GuideGlobals.h"
#include "shell/SceneRegistry.h"
#include "shell/TransitionLoadingLayer.h"
#include "sound/SoundPlayback.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;

void ScreenTest::SetUp()
{
    SenderTest::SetUp();
    writableFolder = std::make_unique<TempFolder>();
    writable = writableFolder->path();
    FileUtils::destroyInstance(); // the sample bundle as the resource root, no search paths left over
    FileUtils::getInstance()->setWritablePath(writable);
    writableRoot = writable;
    forgetDownloadedCopies(); // answers about another test's folder
    copyBundleFiles = 0;
    useFrameSize(1136, 640);
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    SceneRegistry::getInstance().clear();
    TablesManager::destroyInstance();
    resetGameSwitches();
    resetGuideState();
    // Loading comes after the writable path is set and the old tables and switches are dropped, so
    // the rows come from this test's folder and the bundle.
    TablesManager::getInstance()->LoadAll();
    audio = RecordingAudioBackend::install();
    soundEnabled = 1;
    log.clear();
}

void ScreenTest::TearDown()
{
    HeadlessDirector::reset();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    SceneRegistry::getInstance().clear();
    TransitionLoadingLayer::setRandomSource(nullptr);
    CocosDenshion::SimpleAudioEngine::end();
    TablesManager::destroyInstance();
    resetGameSwitches();
    isIPad = 0;
    applyScreenScale(1136, 640);
    writableRoot.clear();
    FileUtils::destroyInstance();
    // Released only after writableRoot and FileUtils, which were both given its path, have let go
    // of it.
    writableFolder.reset();
    SenderTest::TearDown();
}

void ScreenTest::useFrameSize(float width, float height)
{
    HeadlessDirector::reset(width, height);
    applyScreenScale(width, height);
}

void ScreenTest::writeWritableCsv(const std::string& name, const std::string& text)
{
    FileUtils::getInstance()->createDirectory(writable + "data/csv");
    std::ofstream(writable + "data/csv/" + name, std::ios::binary) << text;
}

TablesManager& ScreenTest::tables()
{
    return *TablesManager::getInstance();
}

std::string ScreenTest::csvRow(int id, const std::vector<std::pair<int, std::string>>& columns)
{
    int last = 0;
    for (const auto& column : columns) last = std::max(last, column.first);
    // One slot for each position up to the highest column: id 7 with {2, "x"} gives last = 2 and
    // the line "7,,x,". A column 0 in the list would replace the id.
    std::vector<std::string> fields(last + 1);
    fields[0] = std::to_string(id);
    for (const auto& [index, value] : columns) fields[index] = value;
    std::string line;
    for (const std::string& field : fields) line += field + ",";
    return line + "\n";
}

Scene* ScreenTest::runningScene()
{
    return Director::getInstance()->getRunningScene();
}

namespace {
// Scene points have y growing upwards from the bottom, view points have y growing downwards from
// the top.
Vec2 toView(const Vec2& scenePoint)
{
    return Director::getInstance()->convertToUI(scenePoint);
}
} // namespace

void ScreenTest::tapAt(const Vec2& scenePoint)
{
    Vec2 p = toView(scenePoint);
    HeadlessDirector::tap(1, p.x, p.y);
}

void ScreenTest::touchBeganAt(const Vec2& scenePoint)
{
    Vec2 p = toView(scenePoint);
    HeadlessDirector::touchBegan(1, p.x, p.y);
}

void ScreenTest::touchEndedAt(const Vec2& scenePoint)
{
    Vec2 p = toView(scenePoint);
    HeadlessDirector::touchEnded(1, p.x, p.y);
}

Vec2 ScreenTest::centreOf(const Node* node)
{
    // The content size is in the node's own space, so half of it is the centre whatever the
    // anchor; the conversion then applies the scale and position of the node and its parents.
    const Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}
