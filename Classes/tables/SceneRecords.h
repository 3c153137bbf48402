// Scenes, maps and resources (map.csv, scene.csv, scene_size.csv, game_resource.csv,
// createmap_resource.csv, cache.csv)
// Row records of the family; the column rules are in TableColumns.h.
#pragma once
#include <string>

// Turns rows of the scene, map and resource tables into typed records. Code that builds a record
// default-constructs it, sets id from the row's key, then hands columns() a visitor that is called
// once per column with a column number and the field to fill. Because the visitor is a template
// parameter, it only needs a call operator for int and for std::string. A field whose column a
// short row lacks keeps its initialiser, so those initialisers are the table defaults.
struct _mapDataInfo {
    int id = 0;
    int sceneId = 0;
    std::string mapFile;       // map text under data/map
    std::string text3;
    int value4 = 0;
    std::string pictureImage;
    int value6 = 0;
    int value7 = 0;

    template <class V> void columns(V& v)
    {
        v(1, sceneId); v(2, mapFile); v(3, text3); v(4, value4); v(5, pictureImage);
        v(6, value6); v(7, value7);
    }
};

struct _SceneInfo {
    int id = 0;
    int sceneKind = 0;
    std::string name;
    std::string backgroundImage;
    std::string text4;
    std::string text5;
    int value6 = 0;

    template <class V> void columns(V& v)
    {
        v(1, sceneKind); v(2, name); v(3, backgroundImage); v(4, text4); v(5, text5); v(6, value6);
    }
};

struct _SceneSizeInfo {
    int id = 0;
    int width = 0;
    int height = 0;

    template <class V> void columns(V& v) { v(1, width); v(2, height); }
};

struct _Game_Resource_Data {
    int id = 0;
    int sceneId = 0;
    std::string sheetName;     // data/res/resources/<name>.plist and .png
    int enabled = 0;

    template <class V> void columns(V& v) { v(1, sceneId); v(2, sheetName); v(3, enabled); }
};

struct _CreateMap_Resource_Data {
    int id = 0;
    std::string text1;
    int value2 = 0;

    template <class V> void columns(V& v) { v(1, text1); v(2, value2); }
};

struct _cache_file_info {
    int id = 0;
    std::string fileName;

    template <class V> void columns(V& v) { v(1, fileName); }
};
