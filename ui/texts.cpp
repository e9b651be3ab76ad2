/*
 * Looks each text up in whichever module is active at the call.
 */
#include "ui/texts.h"

#include "platform/resource_module.h"
#include "ui/resources.h"

QString LoadText(unsigned nId) {
    return ActiveModule().Text(nId);
}
