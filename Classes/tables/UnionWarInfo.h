// One union war as the war list reply gives it; the numbers name the reply entry's fields.
#pragma once
#include <cstdint>
#include <string>

struct _union_war_info {
    int32_t warId = 0;
    int32_t value1 = 0;
    int32_t value4 = 0;
    std::string text2;
    std::string text5;
    int32_t value3 = 0;
    int32_t value6 = 0;
    int32_t startTime = 0; // seconds, device local time
    int32_t value10 = 0;
    int32_t value9 = 0;
    int32_t value11 = 0;
    int32_t value12 = 0;
};
