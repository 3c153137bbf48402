/*
 * Sets up a small, separate world for an effect test and clears it away afterwards. Rows become
 * CSV text, the text goes into a temporary writable folder, and the table loaders then read it
 * from there; useEffects chains these steps. Tests add nodes to the running scene and step frames.
 * The director, file utilities, tables and audio are shared by the whole process, so both SetUp
 * and TearDown reset state there.
 */
#include "EffectTestKit.h"

#include <sstream>

#include <SDL.h>

#include "HeadlessRenderer.h"
#include "SimpleAudioEngine.h"
#include "SnapshotCompare.h"
#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "tables/TablesManager.h"

USING_NS_CC;


std::string PartRow::csv() const
{
    // The order must match the table's columns. The literal 0s fill columns that have no field in
    // the row, and the name is built from the id, so id 601 starts the line with "601,part601,".
    std::ostringstream out;
    out << id << ",part" << id << "," << type << "," << res << "," << frames << "," << sound << "," << soundLoop << ","
        << facingMode << ",0," << repeat << "," << cycle << "," << moveDistance << "," << particleFree << "," << extra
        << "," << extraTime << "," << extraRepeat << "," << attach << "," << attachAtEdge << ",0,\n";
    return out.str();
}

std::string TimelineRow::csv() const
{
    std::ostringstream out;
    out << id << ",0,," << lifetime;
    // Ten groups of five are written whatever the entry count, which keeps the row's width fixed:
    // with two entries, k = 2 to 9 each add ",0,0,0,0,0". An eleventh entry would be ignored.
    for (size_t k = 0; k < 10; ++k) {
        Entry e = k < entries.size() ? entries[k] : Entry{};
        out << "," << e.part << "," << e.delay << "," << e.anchor << "," << e.z << "," << e.life;
    }
    out << ",\n";
    return out.str();
}

std::string effectCsv(const std::vector<PartRow>& rows)
{
    std::string text = "id,name,type,res,...\n";
    for (const auto& r : rows) text += r.csv();
    return text;
}

std::string timelineCsv(const std::vector<TimelineRow>& rows)
{
    std::string text = "id,value,text,endTime,parts\n";
    for (const auto& r : rows) text += r.csv();
    return text;
}

void EffectTest::SetUp()
{
    HeadlessDirector::reset();
    folder = std::make_unique<TempFolder>();
    writable = folder->path();
    FileUtils::getInstance()->setWritablePath(writable);
    writableRoot = writable;
    forgetDownloadedCopies(); // answers about another test's folder
    TablesManager::destroyInstance();
    audio = RecordingAudioBackend::install();
    scene = Scene::create();
    HeadlessDirector::runScene(scene);
}

void EffectTest::TearDown()
{
    // The scene goes first, while the tables, audio and folder still exist; the folder goes last,
    // after the file utilities that were pointed at it.
    HeadlessDirector::reset();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    CocosDenshion::SimpleAudioEngine::end();
    TablesManager::destroyInstance();
    EffectSprite::setRandomSource(nullptr);
    uiScale = 1.0f;
    writableRoot.clear();
    FileUtils::destroyInstance();
    folder.reset();
}

void EffectTest::writeWritable(const std::string& relative, const std::string& bytes)
{
    std::string path = writable + relative;
    // The writable path ends with "/", so rfind always finds a slash; "data/csv/effect.csv"
    // creates the folder up to "data/csv".
    FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
    std::ofstream(path, std::ios::binary) << bytes;
    // File lookups are cached, so without this a name already resolved to the bundle's copy would
    // keep hiding the file just written.
    FileUtils::getInstance()->purgeCachedEntries();
}

void EffectTest::copyBundleFile(const std::string& bundleRelative, const std::string& writableRelative)
{
    std::string bytes = FileUtils::getInstance()->getStringFromFile(bundleRelative);
    // A fatal assertion returns from this helper only; the calling test carries on.
    ASSERT_FALSE(bytes.empty()) << bundleRelative;
    writeWritable(writableRelative, bytes);
}

void EffectTest::loadEffectTables()
{
    TablesManager* tables = TablesManager::getInstance();
    ASSERT_EQ(tables->LoadEffectDataTables(), 0);
    ASSERT_EQ(tables->LoadOverlayEffectDataTables(), 0);
    ASSERT_EQ(tables->LoadSoundsDataTables(), 0);
}

void EffectTest::useEffects(const std::vector<PartRow>& parts, const std::vector<TimelineRow>& timelines)
{
    writeCsv("effect.csv", effectCsv(parts));
    writeCsv("effect_time.csv", timelineCsv(timelines));
    loadEffectTables();
}

void EffectTest::loadBattleSheet()
{
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("data/res/resources/IronmaulResourcesData.plist");
}

int EffectTest::framesUntil(const std::function<bool()>& condition, int max)
{
    // The condition is checked before each step, so one that already holds returns 0 without
    // running a frame.
    for (int frames = 0; frames <= max; ++frames) {
        if (condition()) return frames;
        step();
    }
    return -1;
}

void EffectTest::endScene()
{
    scene = Scene::create();
    // The switch happens when a later frame runs, hence the steps after it. The member already
    // points at the empty scene, so a later play() adds its node there.
    Director::getInstance()->replaceScene(scene);
    step(2);
}

void EffectTest::expectSnapshot(const std::function<Scene*()>& build, int frames, const std::string& name, int width,
                                int height)
{
    HeadlessRenderer renderer(width, height);
    scene = build();
    renderer.show(scene);
    // show() has already drawn the first frame, so 30 frames means 29 more here, and 0 or 1 both
    // compare that first picture.
    if (frames > 1) renderer.step(frames - 1);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult result = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR) + "/snapshots/" + name + ".png");
    EXPECT_TRUE(result.match) << name << ": " << result.report;
    if (frame) SDL_FreeSurface(frame);
    scene = nullptr; // the renderer's end resets the director
}
