#include "text/texts.h"

#include "platform/resource_module.h"
#include "text/language.h"

QString LoadText(unsigned nId) {
    return ActiveModule().Text(nId);
}

const CResourceModule& ActiveModule() {
    return g_hLanguageDll ? *g_hLanguageDll : CResourceModule::BuiltIn();
}
