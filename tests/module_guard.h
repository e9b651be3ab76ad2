#pragma once

#include "test_paths.h"
#include "text/language.h"

// Makes the English module active for one test and the built-in one again afterwards.
class CEnglishModuleGuard {
  public:
    CEnglishModuleGuard() {
        g_hLanguageDll =
            CResourceModule::Load(PathIn(kProgramDir, "/english.rcc"), QStringLiteral("/english"));
    }
    ~CEnglishModuleGuard() { g_hLanguageDll.reset(); }
    CEnglishModuleGuard(const CEnglishModuleGuard&) = delete;
    CEnglishModuleGuard& operator=(const CEnglishModuleGuard&) = delete;

    bool IsLoaded() const { return g_hLanguageDll != nullptr; }
};
