#pragma once

// How a finished countdown is announced; stored as a number in the settings file and chosen in
// the alert settings dialog.
enum AlertType : int {
    AlertSound = 1,
    AlertNotify = 2,
};
