// The bundle's manifests against its drawings: every picture the game loads has a drawing
// (tools/art/svg), so none is left a flat shape with words on it. Only the engine's own
// self-test pictures stay flat on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct PictureRow {
    std::string where; // manifest file and line, for the message
    std::string name;  // the file, or the frame of a sheet
    std::string sheet;
    std::string shape;
};

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',') {
            out.emplace_back();
        } else if (c != '\r') {
            out.back() += c;
        }
    }
    return out;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The picture rows of every manifest, as the generator reads them: files in name order, a later
// row for the same sheet and name taking the place of an earlier one.
std::map<std::string, PictureRow> pictureRows(const fs::path& art)
{
    std::vector<fs::path> manifests;
    for (const auto& e : fs::directory_iterator(art)) {
        const std::string f = e.path().filename().string();
        if (f.rfind("manifest", 0) == 0 && endsWith(f, ".csv")) manifests.push_back(e.path());
    }
    std::sort(manifests.begin(), manifests.end());
    std::map<std::string, PictureRow> rows;
    for (const auto& m : manifests) {
        std::ifstream in(m);
        std::string line;
        bool header = true;
        for (int n = 1; std::getline(in, line); ++n) {
            if (line.empty() || line == "\r" || line[0] == '#') continue;
            if (header) {
                header = false;
                continue;
            }
            const std::vector<std::string> f = fields(line);
            if (f.size() != 7) continue;
            const bool picture = !f[6].empty() || endsWith(f[0], ".png") || endsWith(f[0], ".jpg");
            if (!picture || f[3] == "tone") continue;
            rows[f[6] + "|" + f[0]] = {m.filename().string() + ":" + std::to_string(n), f[0], f[6], f[3]};
        }
    }
    return rows;
}

TEST(ManifestDrawings, EveryPictureButTheEnginesSelfTestHasADrawing)
{
    const fs::path art = QZ_ART_DIR;
    const std::map<std::string, PictureRow> rows = pictureRows(art);
    ASSERT_GT(rows.size(), 1000u) << "the manifests under " << art;

    std::ostringstream flat;
    for (const auto& [key, row] : rows) {
        if (row.name.rfind("engine_test/", 0) == 0 || row.sheet.rfind("engine_test/", 0) == 0) continue;
        if (row.shape == "clear") continue; // a transparent base that only gives a size
        const std::string stem = row.name.substr(0, row.name.rfind('.'));
        if (!fs::exists(art / "svg" / (stem + ".svg"))) flat << "\n  " << row.where << " " << row.name;
    }
    EXPECT_EQ(flat.str(), "") << "pictures without a drawing (tools/art/draw.py writes them):";
}

} // namespace
