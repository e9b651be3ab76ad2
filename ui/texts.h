#pragma once

#include <QString>

// The text with that id from the active resource module; empty when the module lacks it.
QString LoadText(unsigned nId);
