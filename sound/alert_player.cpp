#include "sound/alert_player.h"

#include <utility>

#include "sound/module_player.h"
#include "sound/sound_module.h"

std::unique_ptr<IMusicPlayer> MakeAlertPlayer(QObject* pContext,
                                              std::function<void()> fnEventQueued) {
    // Made with the window, but the module is loaded only by the first sound the window wants.
    return std::make_unique<CModulePlayer>(pContext, std::move(fnEventQueued), SoundModuleFile(),
                                           CModulePlayer::Loading::AtFirstOpen);
}
