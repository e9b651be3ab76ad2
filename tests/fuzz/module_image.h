#pragma once

#include <QByteArray>
#include <memory>

#include "platform/resource_module.h"

// A resource module file whose strings.txt, dialog/5.json and menu/173.json all hold the given
// bytes, loaded the way the program loads its English module. It is made from a template that
// Qt's rcc wrote (its path comes from the build), so only the files' contents are ours: the
// readers of the module are under test, not Qt's reader of its own format.
std::unique_ptr<CResourceModule> LoadModuleHolding(const QByteArray& content);
