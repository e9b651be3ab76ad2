/*
 * Builds the steps of a sound check on the sound module and runs them to a single answer. One step
 * loads the module and tests that the file can be read, the other prerolls it through the module's
 * table; both hold copies of the module name and limits, so they may outlive the call that made
 * them. CheckSound blocks its caller in a local event loop until the run answers.
 */
#include "sound/sound_check.h"

#include <QEventLoop>
#include <QtGlobal>

#include "sound/sound_check_run.h"
#include "sound/sound_file_probe.h"
#include "sound/sound_module.h"
#include "sound/step_thread.h"

namespace {

// Each step loads the module for itself; only the first load in the process maps it.
bool LoadModule(CSoundModule& module) {
    if (module.Load()) {
        return true;
    }
    qWarning("The sound module cannot be used: %s", qUtf8Printable(module.ErrorText()));
    return false;
}

}  // namespace

SoundCheckSteps SoundCheckWithModule(const QString& strModuleFile, const SoundCheckLimits& limits) {
    SoundCheckSteps steps;
    // A file that never gives its bytes would hold the preroll for good, where no bound of its
    // own applies.
    steps.fnCanOpen = [strModuleFile, limits](const QString& strPath) {
        CSoundModule module(strModuleFile);
        return LoadModule(module) && IsSoundFileReadable(strPath, limits.nFileBound);
    };
    steps.fnPreroll = [strModuleFile, limits](const QString& strPath) {
        CSoundModule module(strModuleFile);
        // A module that cannot be loaded gives the same answer as an unplayable file.
        if (!LoadModule(module)) {
            return SoundPreroll{SoundCheck::FileUnplayable, QString()};
        }
        return module.Backend()->pfnPrerollSound(strPath, limits);
    };
    steps.bAskServer = true;
    steps.nServerAnswer = limits.nServerAnswer;
    return steps;
}

SoundCheckSteps ProgramSoundCheck() {
    return SoundCheckWithModule(SoundModuleFile(), SoundCheckLimits{});
}

SoundCheck CheckSound(const SoundCheckSteps& steps, const QString& strPath) {
    QEventLoop loop;
    SoundCheck result = SoundCheck::FileUnplayable;
    CStepThread thread;
    // Declared last, so destroyed first: its callback refers to result and loop.
    const CSoundCheckRun run(thread, steps, strPath, [&](SoundCheck answer) {
        result = answer;
        loop.quit();
    });
    // A quit before exec is lost, so the answer must come from inside this loop.
    loop.exec();
    return result;
}

SoundCheck CheckSoundWillPlay(const QString& strPath) {
    return CheckSound(ProgramSoundCheck(), strPath);
}

SoundCheck CheckSoundWithModule(const QString& strModuleFile, const QString& strPath,
                                const SoundCheckLimits& limits) {
    return CheckSound(SoundCheckWithModule(strModuleFile, limits), strPath);
}
