// One entry of the union list the union search and list replies fill.
#pragma once
#include <cstdint>
#include <string>

struct _union_data_info {
    std::string text1;
    std::string text2;
    int32_t unionId = 0;
    uint8_t valueA = 0; // the low 8 bits of the reply's value
    uint8_t valueB = 0;
    uint8_t valueC = 0;
    int32_t valueD = 0; // 0 when the reply gives none
    int32_t valueE = 0;
};
