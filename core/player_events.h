#pragma once

// Event codes a sound player queues for its owner; the countdown reacts to the first two as
// the end of its alert sound and to the third as its failure, and drops the rest.
constexpr long EC_COMPLETE = 1;
constexpr long EC_USERABORT = 2;
constexpr long EC_ERRORABORT = 3;
