#include "ui/picture_cache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

CPictureCache& CPictureCache::Shared() {
    static CPictureCache cache;
    return cache;
}

void CPictureCache::Draw(QPainter& painter, const QPoint& ptAt, const QString& strPath) {
    const QImage picture = Picture(strPath);
    if (!picture.isNull()) {
        painter.drawImage(ptAt, picture);
    }
}

QImage CPictureCache::Picture(const QString& strPath) {
    // Keyed by the absolute path: the current folder may change between paints.
    const QFileInfo file(strPath);
    const QString strKey = file.absoluteFilePath();
    if (!file.isFile()) {
        m_mapPictures.remove(strKey);
        return {};
    }
    const QDateTime modified = file.lastModified();
    const qint64 nSize = file.size();
    const auto it = m_mapPictures.constFind(strKey);
    if (it != m_mapPictures.cend() && it->modified == modified && it->nSize == nSize) {
        return it->picture;
    }
    QImageReader reader(strKey);
    CachedPicture& cached = m_mapPictures[strKey];
    cached = CachedPicture{modified, nSize, reader.read()};
    return cached.picture;
}
