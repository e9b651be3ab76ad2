#include "ui/texts.h"

#include "app/language.h"

QString LoadText(unsigned nId) {
    const CResourceModule& module = g_hLanguageDll ? *g_hLanguageDll : CResourceModule::BuiltIn();
    return module.Text(nId);
}
