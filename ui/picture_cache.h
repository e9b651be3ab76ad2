#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

class QPainter;
class QPoint;

// Pictures drawn from files at paint time. Each is decoded once and kept while its file keeps
// its modification time and size, so that a paint costs a look at the file only, and a picture
// replaced on disk still shows at the next paint. For the GUI thread only.
class CPictureCache {
  public:
    // The one the program's windows share.
    static CPictureCache& Shared();

    // The picture in the file (relative paths from the current folder); a null image when the
    // file is missing or cannot be read.
    QImage Picture(const QString& strPath);
    // Draws the file's picture with its top left at ptAt; nothing when it is missing, which
    // leaves its place empty. Looked up at each paint, a picture replaced on disk shows at once.
    void Draw(QPainter& painter, const QPoint& ptAt, const QString& strPath);

  private:
    struct CachedPicture {
        QDateTime modified;
        qint64 nSize = 0;
        QImage picture;
    };

    QHash<QString, CachedPicture> m_mapPictures;  // by absolute path
};
