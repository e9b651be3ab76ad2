#pragma once

#include <QHash>
#include <QString>
#include <memory>

// One language's user interface: its numbered texts and, under the same root, its dialog
// layouts, menu and icons. The built-in module is compiled into the program; another one is a
// binary resource file that stays mounted for as long as its object lives.
class CResourceModule {
  public:
    // Null when the file is missing or is no resource file.
    static std::unique_ptr<CResourceModule> Load(const QString& strFile,
                                                 const QString& strMountRoot);
    static const CResourceModule& BuiltIn();

    ~CResourceModule();
    CResourceModule(const CResourceModule&) = delete;
    CResourceModule& operator=(const CResourceModule&) = delete;

    // Empty when the module has no text under that id.
    QString Text(unsigned nId) const;

    // The resource path of an item inside the module, such as "icon/144/38.png".
    QString Path(const QString& strItem) const;

  private:
    CResourceModule(QString strRoot, QString strFile);
    void ReadTexts();

    QString m_strRoot;
    QString m_strFile;  // empty for the built-in module
    QHash<unsigned, QString> m_mapTexts;
};
