#pragma once

#include <QString>

// A number of seconds as a screen reader should say it, in the active language: "1 hour 5
// minutes", "10 minutes", "0 seconds"; the parts that are zero are left out.
QString SpokenLength(int nSeconds);
