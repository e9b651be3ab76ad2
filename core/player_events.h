#pragma once

// Event codes a sound player queues for its owner; the countdown reacts to the first two as
// the end of its alert sound and to the third as its failure, and drops the rest.
constexpr long EC_COMPLETE = 1;
constexpr long EC_USERABORT = 2;
constexpr long EC_ERRORABORT = 3;
// The sound has gone on since the last report: a player tells it now and then while its sound
// moves forward, and never while it stands still, as it does when its output has hung.
constexpr long EC_PROGRESS = 0x8001;
// The sound that should be playing has stood still too long to be heard; it is not stopped, and
// goes on if its output comes back. The alert sound's watch reports it, not the player.
constexpr long EC_STARVATION = 0x17;
