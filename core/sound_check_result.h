#pragma once

// What would come of playing a sound file now. A missing file is named first, and so is one
// that cannot be decoded, as no output would help it, unless the sound server does not answer:
// then the file is not opened at all.
enum class SoundCheck {
    Playable,        // decoded into a real audio output that is not muted
    FileUnplayable,  // missing, unreadable or not a sound the media library can decode
    NoOutput,        // no sound server or device took the sound in time; it would go nowhere
    Muted,           // the sound server says the output it went to is muted
};
