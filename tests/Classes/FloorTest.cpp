// The house keeps its shape: every include of the game, the engine and the play server is held
// against the floors README.md's Layout table writes down ("floors of `Classes/`", bottom
// first, floors parted by arrows). A folder includes its own floor's files and the floors below;
// folders on one floor (the screen folders) never include each other; the engine includes no
// game code; the play server borrows the game only up to `net` and none of the client's globals
// (files named *Globals.h). A folder the row does not name fails until it is given a floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace {
namespace fs = std::filesystem;

struct FloorBreach {
    std::string file;    // relative to the tree's root
    int line = 0;
    std::string include; // as written
    std::string why;
};

class IncludeFloorCheck {
public:
    explicit IncludeFloorCheck(fs::path root) : _root(std::move(root)) {}

    // Allows one include a file keeps for now although it breaks the floors.
    void waive(const std::string& file, const std::string& include) { _waived[{file, include}] = false; }

    // Every breach of the floors, in file order; a README without its floor row is one.
    std::vector<FloorBreach> run()
    {
        _breaches.clear();
        _unplaced.clear();
        if (!readFloors()) return _breaches;
        for (const char* top : {"Classes", "engine", "playserver"}) {
            std::vector<std::string> files;
            if (!fs::is_directory(_root / top)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(_root / top)) {
                if (entry.is_regular_file() && isSource(entry.path()))
                    files.push_back(fs::relative(entry.path(), _root).generic_string());
            }
            std::sort(files.begin(), files.end());
            for (const std::string& file : files) checkFile(file);
        }
        return _breaches;
    }

    std::vector<std::string> unusedWaivers() const
    {
        std::vector<std::string> unused;
        for (const auto& w : _waived)
            if (!w.second) unused.push_back(w.first.first + " -> " + w.first.second);
        return unused;
    }

    // The floor of each unit the README names (the bottom is 0).
    const std::map<std::string, int>& floors() const { return _floor; }

private:
    static bool isSource(const fs::path& p)
    {
        const std::string ext = p.extension().string();
        return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inc" || ext == ".inl";
    }

    bool readFloors()
    {
        std::ifstream in(_root / "README.md");
        std::string line, row;
        while (std::getline(in, line)) {
            if (line.rfind("| floors of `Classes/`", 0) == 0) {
                row = line;
                break;
            }
        }
        const size_t open = row.find('|', 1), close = row.rfind('|');
        if (row.empty() || open == std::string::npos || close <= open) {
            _breaches.push_back({"README.md", 0, "", "no \"floors of `Classes/`\" row in the Layout table"});
            return false;
        }
        const std::string cell = row.substr(open + 1, close - open - 1);
        const std::string arrow = "\xE2\x86\x92";
        const std::regex name("`([A-Za-z]+)`");
        int floor = 0;
        for (size_t from = 0; from <= cell.size(); ++floor) {
            size_t to = cell.find(arrow, from);
            if (to == std::string::npos) to = cell.size();
            const std::string segment = cell.substr(from, to - from);
            for (std::sregex_iterator it(segment.begin(), segment.end(), name), end; it != end; ++it)
                _floor.emplace((*it)[1].str(), floor);
            from = to + arrow.size();
        }
        if (floor < 3) {
            _breaches.push_back({"README.md", 0, "", "the floor row names fewer than three floors"});
            return false;
        }
        return true;
    }

    // The unit a path of the tree belongs to: a folder of Classes (or a file's stem directly in
    // it), "engine", "playserver"; empty elsewhere.
    static std::string unitOf(const std::string& path)
    {
        auto under = [&](const char* top) { return path.rfind(std::string(top) + "/", 0) == 0; };
        if (under("engine")) return "engine";
        if (under("playserver")) return "playserver";
        if (!under("Classes")) return "";
        const std::string rest = path.substr(8);
        const size_t slash = rest.find('/');
        return slash == std::string::npos ? fs::path(rest).stem().string() : rest.substr(0, slash);
    }

    static bool isTopFile(const std::string& path)
    {
        return path.rfind("Classes/", 0) == 0 && path.find('/', 8) == std::string::npos;
    }

    bool isFile(const std::string& relative) const { return fs::is_regular_file(_root / relative); }

    // The file an include names, relative to the root, as the build's include folders find it;
    // empty when none of ours holds it (a system or library header).
    std::string resolve(const std::string& file, const std::string& include, bool quoted) const
    {
        std::vector<std::string> bases;
        if (quoted) bases.push_back(fs::path(file).parent_path().generic_string());
        if (unitOf(file) == "playserver") bases.push_back("playserver");
        for (const char* b : {"Classes", "Classes/Protocol", "engine", "engine/audio"}) bases.push_back(b);
        for (const std::string& base : bases) {
            const std::string candidate = (fs::path(base) / include).lexically_normal().generic_string();
            if (candidate.rfind("..", 0) != 0 && isFile(candidate)) return candidate;
        }
        // What the schemas generate into the build folder belongs to Protocol.
        static const std::set<std::string> kCatalogue = {"ProtocolMessageId.h", "ProtocolCatalogTable.inc",
                                                         "ProtocolSchemaFields.h"};
        const std::string pb = ".pb.h";
        if (include.find('/') == std::string::npos) {
            if (kCatalogue.count(include)) return "Classes/Protocol/" + include;
            if (include.size() > pb.size() && include.compare(include.size() - pb.size(), pb.size(), pb) == 0 &&
                isFile("Classes/Protocol/" + include.substr(0, include.size() - pb.size()) + ".proto"))
                return "Classes/Protocol/" + include;
        }
        return "";
    }

    void breach(const std::string& file, int line, const std::string& include, const std::string& why)
    {
        auto waived = _waived.find({file, include});
        if (waived != _waived.end()) {
            waived->second = true;
            return;
        }
        _breaches.push_back({file, line, include, why});
    }

    void checkFile(const std::string& file)
    {
        const std::string unit = unitOf(file);
        const bool game = file.rfind("Classes/", 0) == 0;
        if (game && !_floor.count(unit)) {
            if (_unplaced.insert(unit).second)
                breach(file, 0, "", "Classes/" + unit + " has no floor in README.md's floor row");
            return;
        }
        std::ifstream in(_root / file);
        const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (!std::regex_search(text, m, includeLine)) continue;
            const bool quoted = m[1] == "\"";
            const std::string include = m[2];
            const std::string target = resolve(file, include, quoted);
            if (target.empty()) {
                if (quoted) breach(file, n, include, "found in no source folder of the tree");
                continue;
            }
            // The files directly in Classes (the start-up, the dispatch table) are one home.
            if (isTopFile(file) && isTopFile(target)) continue;
            checkInclude(file, n, include, unit, unitOf(target));
        }
    }

    void checkInclude(const std::string& file, int n, const std::string& include, const std::string& from,
                      const std::string& to)
    {
        if (to == from || to.empty()) return;
        if (from == "engine") {
            breach(file, n, include, "the engine includes no game code");
            return;
        }
        if (to == "playserver") {
            breach(file, n, include, "the game includes nothing of the play server");
            return;
        }
        if (to == "engine") return;
        if (!_floor.count(to)) return; // reported with the unplaced folder's own files
        if (from == "playserver") {
            if (_floor.at(to) > _floor.at("net"))
                breach(file, n, include, "the play server borrows the game only up to net, not " + to);
            else if (fs::path(include).filename().string().find("Globals.h") != std::string::npos)
                breach(file, n, include, "the play server takes none of the client's globals");
            return;
        }
        const int mine = _floor.at(from), theirs = _floor.at(to);
        if (theirs > mine) breach(file, n, include, "climbs from " + from + " up to " + to);
        else if (theirs == mine) breach(file, n, include, "crosses sideways from " + from + " to " + to);
    }

    fs::path _root;
    std::map<std::string, int> _floor;
    std::map<std::pair<std::string, std::string>, bool> _waived; // used?
    std::set<std::string> _unplaced;
    std::vector<FloorBreach> _breaches;
};

std::string describe(const std::vector<FloorBreach>& breaches)
{
    std::ostringstream out;
    for (const FloorBreach& b : breaches)
        out << b.file << ":" << b.line << ": " << (b.include.empty() ? "" : "\"" + b.include + "\" ") << b.why << "\n";
    return out.str();
}
} // namespace

TEST(FloorTest, EveryIncludeOfTheTreeKeepsToTheFloors)
{
    const fs::path root = (fs::path(QZ_TEST_DATA_DIR) / ".." / "..").lexically_normal();
    IncludeFloorCheck check(root);
    const std::vector<FloorBreach> breaches = check.run();
    EXPECT_TRUE(breaches.empty()) << describe(breaches);
    for (const char* unit : {"common", "Protocol", "net", "shell", "battle", "windows", "login", "lobby", "town",
                             "AppDelegate", "DispatchTable"})
        EXPECT_TRUE(check.floors().count(unit)) << unit << " is read from the README's floor row";
}

// The checker itself on a small tree: what it must refuse, and what it must let pass.
TEST(FloorTest, TheCheckRefusesEachKindOfBreach)
{
    TempFolder folder;
    const fs::path root = folder.path();
    auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    write("README.md", "## Layout\n\n| folder | what |\n|---|---|\n"
                       "| floors of `Classes/` | includes run downward only: `common` \xE2\x86\x92 `Protocol`, "
                       "`tables` (the tables) \xE2\x86\x92 `net` \xE2\x86\x92 `shell` \xE2\x86\x92 the screen folders "
                       "(`login`: the road; `town`: the town) \xE2\x86\x92 `AppDelegate` and `Table` (directly in "
                       "`Classes/`) |\n");
    write("Classes/Protocol/Game.proto", "");
    write("engine/base/Log.h", "");
    write("engine/cocos2d.h", "#include \"base/Log.h\"\n");
    write("playserver/PlayServer.h", "");
    write("Classes/net/GameGlobals.h", "");
    write("Classes/shell/Screen.h", "");
    write("Classes/tables/Rows.h", "");
    write("Classes/login/Road.h", "");
    write("Classes/AppDelegate.h", "");
    write("Classes/Table.h", "");

    struct Include {
        const char* file;
        const char* line;
        bool refused;
    };
    const Include kIncludes[] = {
        {"Classes/common/Text.h", "#include \"net/Net.h\"", true},          // climbs
        {"Classes/common/Text.h", "#include <shell/Screen.h>", true},       // climbs, angle form
        {"Classes/common/Text.h", "// #include \"tables/Rows.h\"", false}, // a comment
        {"Classes/common/Text.h", "#include <string>", false},              // the system's
        {"Classes/net/Net.h", "#include \"common/Text.h\"", false},         // down
        {"Classes/net/Net.h", "#include \"Game.pb.h\"", false},             // generated, Protocol
        {"Classes/net/Net.h", "#include \"cocos2d.h\"", false},             // the engine
        {"Classes/net/Net.h", "#include \"Net2.h\"", false},                // its own folder
        {"Classes/net/Net2.h", "#include \"AppDelegate.h\"", true},         // climbs to the top
        {"Classes/net/Net2.h", "#include \"NoSuchFile.h\"", true},          // found nowhere
        {"Classes/net/Net2.h", "#include \"PlayServer.h\"", true},          // not the game's
        {"Classes/Protocol/Codec.h", "#include \"tables/Rows.h\"", true},   // sideways on one floor
        {"Classes/town/Town.h", "#include \"login/Road.h\"", true},         // sideways between screens
        {"Classes/town/Town.h", "#include \"../shell/Screen.h\"", false},   // down, by a relative path
        {"Classes/AppDelegate.cpp", "#include \"town/Town.h\"", false},     // the top includes all
        {"Classes/AppDelegate.cpp", "#include \"Table.h\"", false},         // and its neighbour
        {"Classes/mail/Mail.h", "#include \"net/Net.h\"", true},            // a folder with no floor
        {"engine/2d/Node.h", "#include \"base/Log.h\"", false},
        {"engine/2d/Node.h", "#include \"net/Net.h\"", true},               // the engine knows no game
        {"playserver/Loop.cpp", "#include \"net/Net.h\"", false},
        {"playserver/Loop.cpp", "#include \"Game.pb.h\"", false},
        {"playserver/Loop.cpp", "#include \"PlayServer.h\"", false},
        {"playserver/Loop.cpp", "#include \"net/GameGlobals.h\"", true},    // a client global
        {"playserver/Loop.cpp", "#include \"shell/Screen.h\"", true},       // above net
    };
    std::map<std::string, std::string> files;
    for (const Include& c : kIncludes) files[c.file] += std::string(c.line) + "\n";
    for (const auto& f : files) write(f.first, f.second);

    IncludeFloorCheck check(root);
    std::set<std::pair<std::string, std::string>> refused;
    for (const FloorBreach& b : check.run()) refused.insert({b.file, b.include.empty() ? "" : b.include});
    for (const Include& c : kIncludes) {
        const std::string line = c.line;
        const size_t open = line.find_first_of("\"<"), close = line.find_last_of("\">");
        const std::string include = line.substr(open + 1, close - open - 1);
        // A folder without a floor is refused once, for the folder.
        const bool found = refused.count({c.file, include}) || refused.count({c.file, ""});
        EXPECT_EQ(found, c.refused) << c.file << ": " << c.line;
    }

    // A waived include passes; a README without the row refuses everything at once.
    IncludeFloorCheck waived(root);
    waived.waive("playserver/Loop.cpp", "net/GameGlobals.h");
    for (const FloorBreach& b : waived.run()) EXPECT_NE(b.include, "net/GameGlobals.h");
    EXPECT_TRUE(waived.unusedWaivers().empty());
    write("README.md", "# no layout\n");
    const std::vector<FloorBreach> none = IncludeFloorCheck(root).run();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].file, "README.md");
}
