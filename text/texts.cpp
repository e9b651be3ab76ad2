#include "text/texts.h"

#include <QDir>

#include "platform/resource_module.h"
#include "text/language.h"

QString LoadText(unsigned nId) {
    return ActiveModule().Text(nId);
}

QString LoadTextWithFile(unsigned nId, const QString& strFile) {
    const QString strText = LoadText(nId);
    return strText.contains(QLatin1String("%1")) ? strText.arg(QDir::toNativeSeparators(strFile))
                                                 : strText;
}

const CResourceModule& ActiveModule() {
    return g_hLanguageDll ? *g_hLanguageDll : CResourceModule::BuiltIn();
}
