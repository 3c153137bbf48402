// Every row record of the data tables, one header per family (column rules: TableColumns.h).
// A new table's record goes into the header of its family.
#pragma once
#include "tables/GuideRecords.h"
#include "tables/HeroRecords.h"
#include "tables/ItemRecords.h"
#include "tables/LevelRecords.h"
#include "tables/SceneRecords.h"
#include "tables/ServerRecords.h"
#include "tables/ShopRecords.h"
#include "tables/SkillRecords.h"
#include "tables/TaskRecords.h"
#include "tables/WeaponRecords.h"
