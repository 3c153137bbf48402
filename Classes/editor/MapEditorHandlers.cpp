#include "editor/MapEditorHandlers.h"

#include "Game.pb.h"
#include "common/ScreenId.h"
#include "editor/CreateMapLayer.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/ScreenLookup.h"

void onCreateMapAck(const com::Qandorix::protocol::game::ProtocolCreateMapAck_1042& ack)
{
    hideWaitingOnAllScreens();
    // The upload is sent from the editor, which none of the shared screens is: its answer
    // shows there, where the player is waiting for it.
    if (auto* editor = findOnScreen<CreateMapLayer>(kScreenMapEditor)) {
        editor->showUploadResult(ack.field1());
        return;
    }
    showMessageOnScreen(getLocalizedText(ack.field1() == 0 ? "SuccessfulOperation" : "OperationFailed"));
}
