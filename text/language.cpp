#include "text/language.h"

int g_nLanguage = 0;
std::unique_ptr<CResourceModule> g_hLanguageDll;
