/*
 * Turns property-list XML into nested Values. The public readers share parseRoot, which checks the
 * size, has pugixml build the tree, and hands the root element to convert; convert and its dict
 * and array helpers then call each other down the nesting. The first failure writes a message and
 * returns false through every level, so callers get an empty container rather than a partly filled
 * one.
 */
#include "platform/PlistReader.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace cocos2d {

namespace {

// Inclusive limit, checked before pugixml parses, so an oversized buffer never becomes a tree.
const size_t kMaxDocument = 16 * 1024 * 1024;

bool convert(const pugi::xml_node& node, int depth, Value* out, std::string* error);

// Pairs each <key> with the element after it. haveKey tracks the pending key separately from its
// text, so an empty <key/> still counts as a key.
bool convertDict(const pugi::xml_node& node, int depth, ValueMap* out, std::string* error)
{
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "key") == 0) {
            if (haveKey) {
                *error = "key \"" + key + "\" has no value";
                return false;
            }
            key = child.text().get();
            haveKey = true;
            continue;
        }
        if (!haveKey) {
            *error = std::string("<") + child.name() + "> without a key in <dict>";
            return false;
        }
        // A repeated key overwrites the earlier value, so the last one in the document wins.
        Value v;
        if (!convert(child, depth + 1, &v, error)) return false;
        (*out)[key] = std::move(v);
        haveKey = false;
    }
    if (haveKey) {
        *error = "key \"" + key + "\" has no value";
        return false;
    }
    return true;
}

bool convertArray(const pugi::xml_node& node, int depth, ValueVector* out, std::string* error)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        Value v;
        // Elements keep document order, and one bad element fails the whole array.
        if (!convert(child, depth + 1, &v, error)) return false;
        out->push_back(std::move(v));
    }
    return true;
}

bool convert(const pugi::xml_node& node, int depth, Value* out, std::string* error)
{
    // The root has depth 0 and each child adds one, so depth 32 is still read and 33 is refused,
    // for scalars as well as containers.
    if (depth > PlistReader::kMaxDepth) {
        *error = "nesting too deep";
        return false;
    }
    const char* name = node.name();
    const char* text = node.text().get();
    if (std::strcmp(name, "dict") == 0) {
        // Filled locally and moved out only on success, so a failed child leaves *out untouched.
        ValueMap m;
        if (!convertDict(node, depth, &m, error)) return false;
        *out = Value(std::move(m));
    } else if (std::strcmp(name, "array") == 0) {
        ValueVector v;
        if (!convertArray(node, depth, &v, error)) return false;
        *out = Value(std::move(v));
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
               std::strcmp(name, "data") == 0) {
        *out = Value(text);
    } else if (std::strcmp(name, "integer") == 0) {
        // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
        // turn a small integer into a real.
        errno = 0;
        long long v = std::strtoll(text, nullptr, 10);
        // For example, 2147483647 stays an int while 2147483648 becomes a real. Text without
        // leading digits parses as 0 and is not an error.
        if (errno == ERANGE || v > 2147483647LL || v < -2147483648LL) {
            // Out of int range: keep the magnitude as a real rather than wrapping it.
            *out = Value(std::strtod(text, nullptr));
        } else {
            *out = Value(static_cast<int>(v));
        }
    } else if (std::strcmp(name, "real") == 0) {
        *out = Value(std::strtod(text, nullptr));
    } else if (std::strcmp(name, "true") == 0) {
        *out = Value(true);
    } else if (std::strcmp(name, "false") == 0) {
        *out = Value(false);
    } else {
        *error = std::string("unknown element <") + name + ">";
        return false;
    }
    return true;
}

bool parseRoot(const char* data, size_t size, const char* want, Value* out, std::string* error)
{
    if (!data || size == 0) {
        *error = "empty document";
        return false;
    }
    if (size > kMaxDocument) {
        *error = "document too large";
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
    if (!res) {
        *error = std::string("XML error: ") + res.description() + " at offset " + std::to_string(res.offset);
        return false;
    }
    pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        *error = "no <plist> element";
        return false;
    }
    // Takes the first element under <plist>, skipping other node types; later siblings are
    // ignored.
    pugi::xml_node root = plist.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!root || std::strcmp(root.name(), want) != 0) {
        *error = std::string("root is not <") + want + ">";
        return false;
    }
    return convert(root, 0, out, error);
}

} // namespace

// The message is copied out on success too, so *error is cleared and an empty string tells a valid
// empty <dict/> from a failure.
ValueMap PlistReader::readMap(const char* data, size_t size, std::string* error)
{
    std::string err;
    Value v;
    bool ok = parseRoot(data, size, "dict", &v, &err);
    if (error) *error = err;
    return ok ? std::move(v.asValueMap()) : ValueMap();
}

ValueVector PlistReader::readVector(const char* data, size_t size, std::string* error)
{
    std::string err;
    Value v;
    bool ok = parseRoot(data, size, "array", &v, &err);
    if (error) *error = err;
    return ok ? std::move(v.asValueVector()) : ValueVector();
}

ValueMap PlistReader::readMapFromFile(const std::string& filename)
{
    Data d = FileUtils::getInstance()->getDataFromFile(filename);
    if (d.isNull()) {
        log("plist %s: cannot be read", filename.c_str());
        return ValueMap();
    }
    std::string err;
    ValueMap m = readMap(reinterpret_cast<const char*>(d.getBytes()), static_cast<size_t>(d.getSize()), &err);
    // Tests the message, not the map, because an empty dictionary is a valid result.
    if (!err.empty()) log("plist %s: %s", filename.c_str(), err.c_str());
    return m;
}

} // namespace cocos2d
