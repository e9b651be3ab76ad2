#pragma once

#include <QString>

class CResourceModule;

// The resource module every lookup goes to: the English one while it is loaded, else the
// built-in Chinese one.
const CResourceModule& ActiveModule();

// The text with that id from the active resource module; empty when the module lacks it.
QString LoadText(unsigned nId);

// The same, with strFile as the system writes paths in its %1, where it has one.
QString LoadTextWithFile(unsigned nId, const QString& strFile);
