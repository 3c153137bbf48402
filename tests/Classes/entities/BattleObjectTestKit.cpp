/*
 * Builds table lines from the columns a test names and puts tables and copied files into the
 * writable tree.
 */
#include "BattleObjectTestKit.h"

#include <fstream>

#include "tables/TablesManager.h"

USING_NS_CC;

// The map is sorted, so its last key is the highest column: id 31 with column 3 set to 7 gives
// "31,,,7,".
std::string csvRow(int id, const std::map<int, std::string>& columns)
{
    std::string line = std::to_string(id);
    const int last = columns.empty() ? 0 : columns.rbegin()->first;
    for (int column = 1; column <= last; ++column) {
        auto found = columns.find(column);
        line += "," + (found == columns.end() ? std::string() : found->second);
    }
    // The trailing comma keeps the line break out of the last column.
    return line + ",\n";
}

void BattleObjectTest::useTable(const std::string& name, const std::vector<std::string>& rows)
{
    std::string text = "id,name,...\n";
    for (const std::string& row : rows) text += row;
    writeWritableCsv(name, text);
    tables().LoadAll();
}

void BattleObjectTest::copyBundleToWritable(const std::string& relative)
{
    auto* fu = FileUtils::getInstance();
    const std::string target = writable + relative;
    // The folder has to exist first, as opening a stream for writing does not create it.
    fu->createDirectory(target.substr(0, target.rfind('/')));
    std::ofstream(target, std::ios::binary) << fu->getStringFromFile(fu->fullPathForFilename(relative));
}
