#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The version a program carries for the About box: four 16-bit numbers in an ELF note of type
// kVersionNoteType named kVersionNoteOwner, in the section kVersionNoteSection.
inline constexpr char kVersionNoteSection[] = ".note.vorlane.version";
inline constexpr char kVersionNoteOwner[] = "Vorlane";
inline constexpr std::uint32_t kVersionNoteType = 1;

using FileVersion = std::array<std::uint16_t, 4>;

// Reads the version note from the file on disk, never from the running image, so that it
// answers for whichever file it is given. False for a missing or unreadable file, a file that is
// not ELF, or one without the note; every offset is checked against the file's size, so a cut
// or damaged file cannot lead the reader outside it.
bool ReadElfVersionNote(const QString& strPath, FileVersion& version);
