// A battle map cell's side in design units; on screen it is this times uiScale. The map grid,
// the battle's ranges, the radar and the effects placed around a cell all count in it.
#pragma once

constexpr float kMapCellSize = 76.0f;
