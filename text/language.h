#pragma once

#include <memory>

#include "platform/resource_module.h"

enum Language : int {
    LanguageChinese = 1,
    LanguageEnglish = 2,
};

// Read once at start-up: 1 Chinese, 2 English, 0 when reading failed; any other value is
// used like Chinese.
extern int g_nLanguage;

// The loaded English module, null while the built-in Chinese one is active.
extern std::unique_ptr<CResourceModule> g_hLanguageDll;
