#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// The readers under test take paths, so each input goes through a real file. The files live in
// one folder of this process, on a RAM disk when there is one, so that a long run neither wears
// a disk nor collides with another run.
QString ScratchPath(const QString& strName);

// Replaces the file with exactly these bytes; aborts when it cannot, since every later verdict
// would then be about the wrong file.
void WriteScratch(const QString& strFile, const QByteArray& bytes);

// The bytes of the file as they are now.
QByteArray ReadScratch(const QString& strFile);

// Whether the bytes are UTF-8 throughout, as every file the program writes must be.
bool IsUtf8(const QByteArray& bytes);

inline QByteArray InputBytes(const std::uint8_t* pData, std::size_t nSize) {
    return QByteArray(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
}

// Stops the run with a message when a property of the reader does not hold, so that libFuzzer
// keeps the input that broke it.
void Require(bool bHolds, const char* pszWhat);
