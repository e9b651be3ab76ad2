#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// A small typed key-value store in the REGEDIT4 text form, standing in for the machine-wide
// registry. Keys live under HKEY_LOCAL_MACHINE; only 32-bit DWORD values are written. The file
// is read as ReadTextLines reads it (so the registry editor's UTF-16 exports too) and written in
// UTF-8; a store that cannot be read whole (a pipe, a device, a file in GBK) reads as one
// without the key, and is never replaced.
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Keldrin\Vorlane]
//   "Language"=dword:00000002
class CRegistryStore {
  public:
    enum class Query { Value, Missing, WrongType };

    explicit CRegistryStore(QString strFile);

    // ${VORLANE_REGISTRY}, else ${XDG_CONFIG_HOME:-$HOME/.config}/vorlane/registry.reg.
    static QString DefaultFile();

    const QString& File() const { return m_strFile; }

    // Like opening the key for reading and writing: the key must exist, and the store must be
    // readable and writable by this user.
    bool OpenKey(const QString& strKeyPath) const;

    Query QueryDword(const QString& strKeyPath, const QString& strValueName,
                     std::uint32_t& nValue) const;

    // Creates the store, the key and the value as needed; the file is replaced atomically.
    bool SetDword(const QString& strKeyPath, const QString& strValueName, std::uint32_t nValue);

  private:
    QString m_strFile;
};
