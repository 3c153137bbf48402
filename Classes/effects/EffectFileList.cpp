/*
 * Turns each timeline entry of an effect into the picture names its table row implies, then
 * resolves and stores them. The type and directional cases mirror the part builders of
 * EffectSprite, so a naming change there must be made here too. Only table rows are read; no
 * picture is opened.
 */
#include "effects/EffectFileList.h"

#include <algorithm>

#include "common/ResourcePath.h"
#include "common/StringHelpers.h"
#include "effects/EffectSprite.h"
#include "tables/TablesManager.h"

void EffectFileList::add(const std::string& name)
{
    _files.push_back(resolveGameEffectPath(name));
}

void EffectFileList::AddEffectFiles(int effectId)
{
    TablesManager* tables = TablesManager::getInstance();
    const _overlay_effect_data_Info* timeline = tables->GetOverlayEffectDataInfo(effectId);
    if (!timeline) return;
    for (const _overlay_effect_part& entry : timeline->parts) {
        if (entry.effectId == 0) continue;
        const _effect_data_Info* row = tables->GetEffectDataInfo(entry.effectId);
        if (!row) continue;
        const std::string& res = row->resName;
        // A zero or negative count adds no frames. With 3 frames, directional 2 lists 1 + 3 * 3 =
        // 10 paths.
        const int frames = std::min(row->frameCount, EffectSprite::kMaxPartFrames);
        if (row->type == 2) {
            add(res + ".png");
            if (row->directional == 0 || row->directional == 1) {
                for (int i = 0; i < frames; ++i) add(res + "_" + intToString(i) + ".png");
            } else if (row->directional == 2) {
                // Every direction, whatever facing the effect will be played with; the right
                // reuses the left frames.
                for (const char* direction : {"_left_", "_up_", "_down_"})
                    for (int i = 0; i < frames; ++i) add(res + direction + intToString(i) + ".png");
            }
        } else if (row->type == 11 && row->directional == 2) {
            add(res + ".png");
            add(res + "_left.png");
            add(res + "_left.png"); // once for each horizontal facing
            add(res + "_up.png");
            add(res + "_down.png");
        } else if (row->type >= 3 && row->type <= 19) {
            // Type 11 also falls in this range, so its directional case has to be tested first.
            add(res + ".png");
        }
    }
}

std::string EffectFileList::GetFile(int index) const
{
    // Negatives are refused before the cast below, which would turn -1 into a huge index.
    if (index < 0 || index >= GetCount()) return "";
    return _files[static_cast<size_t>(index)];
}
