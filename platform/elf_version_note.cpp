/*
 * Searches an ELF file's section headers for a version note and copies the note's parts out. The
 * identification bytes must be read first, since they settle the word size and byte order by which
 * later fields are decoded. The section table and its names come next, and then the note sections
 * of the wanted name are walked until a note matches. Reads are bounds-checked; a failed one ends
 * the search or just passes over the section at hand.
 */
#include "platform/elf_version_note.h"

#include <QByteArray>
#include <QFile>
#include <cstring>
#include <optional>

namespace {

// ELF identification and the fields the reader needs (System V ABI, gABI 4.1).
constexpr int kIdentSize = 16;
// The literal is split because a hex escape takes in every hex digit after it, and the E of ELF is
// one.
constexpr char kElfMagic[] =
    "\x7f"
    "ELF";
constexpr int kClassIndex = 4;
constexpr int kDataIndex = 5;
constexpr unsigned char kClass32 = 1;
constexpr unsigned char kClass64 = 2;
constexpr unsigned char kLittleEndian = 1;
constexpr unsigned char kBigEndian = 2;
constexpr std::uint32_t kSectionTypeNote = 7;
constexpr std::uint16_t kNoSection = 0;
constexpr std::uint16_t kExtendedIndex = 0xffff;

// Readers of an ELF file, read piece by piece from the open file rather than mapped: a file
// another program cuts short while it is read then gives a failed read, not a crash. Each read
// fails instead of leaving the file.
class CElfImage {
  public:
    explicit CElfImage(QFile& file)
        : m_rFile(file), m_nSize(static_cast<std::uint64_t>(file.size())) {}

    bool ReadIdent() {
        const QByteArray ident = Bytes(0, kIdentSize);
        if (ident.size() < kIdentSize || std::memcmp(ident.constData(), kElfMagic, 4) != 0) {
            return false;
        }
        const auto cClass = static_cast<unsigned char>(ident.at(kClassIndex));
        const auto cData = static_cast<unsigned char>(ident.at(kDataIndex));
        if ((cClass != kClass32 && cClass != kClass64) ||
            (cData != kLittleEndian && cData != kBigEndian)) {
            return false;
        }
        m_b64 = cClass == kClass64;
        m_bBigEndian = cData == kBigEndian;
        return true;
    }
    bool Is64() const { return m_b64; }

    std::optional<std::uint64_t> Unsigned(std::uint64_t nOffset, int nBytes) const {
        const QByteArray bytes = Bytes(nOffset, static_cast<std::uint64_t>(nBytes));
        if (bytes.size() != nBytes) {
            return std::nullopt;
        }
        std::uint64_t nValue = 0;
        for (int i = 0; i < nBytes; ++i) {
            // Takes the most significant byte first in either order: little-endian bytes 34 12 are
            // read from index 1 down to 0, giving 0x1234.
            const int nByte = m_bBigEndian ? i : nBytes - 1 - i;
            nValue = (nValue << 8) | static_cast<unsigned char>(bytes.at(nByte));
        }
        return nValue;
    }
    // An address-sized field: 8 bytes in 64-bit files, 4 in 32-bit ones.
    std::optional<std::uint64_t> Word(std::uint64_t nOffset) const {
        return Unsigned(nOffset, m_b64 ? 8 : 4);
    }
    bool Holds(std::uint64_t nOffset, std::uint64_t nSize) const {
        // Subtracting, rather than adding offset and size, keeps a huge value from wrapping round.
        // In a 100-byte file, offset 90 with size 20 fails because 20 exceeds the 10 bytes left.
        return nOffset <= m_nSize && nSize <= m_nSize - nOffset;
    }
    // Empty when the range lies outside the file or cannot be read whole.
    QByteArray Bytes(std::uint64_t nOffset, std::uint64_t nSize) const {
        if (!Holds(nOffset, nSize) || !m_rFile.seek(static_cast<qint64>(nOffset))) {
            return QByteArray();
        }
        QByteArray bytes = m_rFile.read(static_cast<qint64>(nSize));
        // A file cut short since its size was taken yields fewer bytes, and a partial range is
        // never handed on.
        return static_cast<std::uint64_t>(bytes.size()) == nSize ? bytes : QByteArray();
    }

  private:
    // The file must outlive this reader, and even the const reads move its position, so each one
    // seeks first.
    QFile& m_rFile;
    std::uint64_t m_nSize;
    bool m_b64 = false;
    bool m_bBigEndian = false;
};

// One section header, reduced to the fields the search uses. The name is an offset into the
// table's name bytes, while nOffset counts from the start of the file.
struct Section {
    std::uint32_t nName = 0;
    std::uint32_t nType = 0;
    std::uint64_t nOffset = 0;
    std::uint64_t nSize = 0;
};

// The section header table as the ELF header describes it.
struct SectionTable {
    std::uint64_t nTable = 0;
    std::uint64_t nEntrySize = 0;
    std::uint64_t nCount = 0;
    QByteArray names;
};

std::optional<Section> SectionAt(const CElfImage& image, const SectionTable& table,
                                 std::uint64_t nIndex) {
    const bool b64 = image.Is64();
    const std::uint64_t nEntry = table.nTable + nIndex * table.nEntrySize;
    const auto nName = image.Unsigned(nEntry, 4);
    const auto nType = image.Unsigned(nEntry + 4, 4);
    // Flags and address lie between the type and this field, each address-sized: 8 + 2 * 8 = 0x18
    // in 64-bit files, 8 + 2 * 4 = 0x10 in 32-bit ones.
    const auto nOffset = image.Word(nEntry + (b64 ? 0x18 : 0x10));
    const auto nSize = image.Word(nEntry + (b64 ? 0x20 : 0x14));
    if (!nName || !nType || !nOffset || !nSize) {
        return std::nullopt;
    }
    return Section{static_cast<std::uint32_t>(*nName), static_cast<std::uint32_t>(*nType), *nOffset,
                   *nSize};
}

std::optional<SectionTable> ReadSectionTable(const CElfImage& image) {
    const bool b64 = image.Is64();
    const auto nTable = image.Word(b64 ? 0x28 : 0x20);
    const auto nEntrySize = image.Unsigned(b64 ? 0x3a : 0x2e, 2);
    auto nCount = image.Unsigned(b64 ? 0x3c : 0x30, 2);
    auto nNames = image.Unsigned(b64 ? 0x3e : 0x32, 2);
    // Entries may be larger than the standard header but not smaller, or the fields read from one
    // would run into the next.
    if (!nTable || !nEntrySize || !nCount || !nNames || *nTable == 0 ||
        *nEntrySize < static_cast<unsigned>(b64 ? 0x40 : 0x28)) {
        return std::nullopt;
    }
    // The count stays 0 until it has been checked; SectionAt needs only the table's offset and
    // entry size.
    SectionTable table{*nTable, *nEntrySize, 0, {}};
    // Files with very many sections keep the real count and name index in section 0.
    if (*nCount == 0 || *nNames == kExtendedIndex) {
        const auto first = SectionAt(image, table, 0);
        if (!first) {
            return std::nullopt;
        }
        if (*nCount == 0) {
            nCount = first->nSize;
        }
        // The real index is in section 0's link field, which follows the size field.
        if (*nNames == kExtendedIndex) {
            nNames = image.Unsigned(table.nTable + (b64 ? 0x28 : 0x18), 4);
        }
    }
    // The cap on the count comes before the multiplication: at most 2^32 entries of at most 65535
    // bytes stay below 2^48, so the product cannot overflow 64 bits.
    if (!nNames || *nNames == kNoSection || *nNames >= *nCount ||
        *nCount > std::uint64_t{1} << 32 ||
        !image.Holds(table.nTable, *nCount * table.nEntrySize)) {
        return std::nullopt;
    }
    table.nCount = *nCount;
    const auto names = SectionAt(image, table, *nNames);
    if (!names || !image.Holds(names->nOffset, names->nSize)) {
        return std::nullopt;
    }
    table.names = image.Bytes(names->nOffset, names->nSize);
    return table;
}

QByteArray NameOf(const SectionTable& table, const Section& section) {
    if (section.nName >= static_cast<std::uint64_t>(table.names.size())) {
        return {};
    }
    const auto nStart = static_cast<qsizetype>(section.nName);
    // A name must end within the table; one without a closing NUL counts as empty.
    const qsizetype nEnd = table.names.indexOf('\0', nStart);
    return nEnd < 0 ? QByteArray() : table.names.mid(nStart, nEnd - nStart);
}

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
std::uint64_t AlignedTo4(std::uint64_t nValue) {
    return (nValue + 3) & ~std::uint64_t{3};
}

// Walks the notes of one section: namesz, descsz, type, then the name and the descriptor, each
// padded to four bytes.
bool FindVersionIn(const CElfImage& image, const Section& section, FileVersion& version) {
    // The caller has checked that the section lies within the file, so this sum cannot wrap.
    const std::uint64_t nEnd = section.nOffset + section.nSize;
    std::uint64_t nNote = section.nOffset;
    while (nNote + 12 <= nEnd) {
        const auto nNameSize = image.Unsigned(nNote, 4);
        const auto nDescSize = image.Unsigned(nNote + 4, 4);
        const auto nType = image.Unsigned(nNote + 8, 4);
        if (!nNameSize || !nDescSize || !nType) {
            return false;
        }
        const std::uint64_t nName = nNote + 12;
        // The recorded sizes leave out the padding. With a name of 6 bytes and a descriptor of 8,
        // the descriptor starts 12 + 8 = 20 bytes into the note and the next note 28 bytes in.
        const std::uint64_t nDesc = nName + AlignedTo4(*nNameSize);
        const std::uint64_t nNext = nDesc + AlignedTo4(*nDescSize);
        // A note that runs past its section makes the sizes unusable for finding the next one, so
        // the walk of this section stops.
        if (nNext > nEnd || nNext <= nNote) {
            return false;
        }
        const QByteArray owner(kVersionNoteOwner, sizeof kVersionNoteOwner);
        // The descriptor must have exactly two bytes for each part of the version; a note that
        // differs in type, owner or size is stepped over.
        if (*nType == kVersionNoteType && image.Bytes(nName, *nNameSize) == owner &&
            *nDescSize == version.size() * 2) {
            for (std::size_t i = 0; i < version.size(); ++i) {
                const auto nPart = image.Unsigned(nDesc + 2 * i, 2);
                if (!nPart) {
                    return false;
                }
                version[i] = static_cast<std::uint16_t>(*nPart);
            }
            return true;
        }
        nNote = nNext;
    }
    return false;
}

}  // namespace

bool ReadElfVersionNote(const QString& strPath, FileVersion& version) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) {
        return false;
    }
    CElfImage image(file);
    if (!image.ReadIdent()) {
        return false;
    }
    const auto table = ReadSectionTable(image);
    if (!table) {
        return false;
    }
    // Index 0 is reserved in ELF and describes no real section.
    for (std::uint64_t i = 1; i < table->nCount; ++i) {
        const auto section = SectionAt(image, *table, i);
        // The bounds check must come before FindVersionIn, which relies on it. A section that
        // fails any of these tests does not end the search, so a later one can still supply the
        // version.
        if (section && section->nType == kSectionTypeNote &&
            NameOf(*table, *section) == kVersionNoteSection &&
            image.Holds(section->nOffset, section->nSize) &&
            FindVersionIn(image, *section, version)) {
            return true;
        }
    }
    return false;
}
