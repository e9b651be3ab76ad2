#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "ui/picture_cache.h"

namespace {

// A picture of one colour, its bottom row speckled so that files of other sizes differ in
// length: a flat picture compresses to the same few bytes at many sizes.
QImage Filled(const QSize& size, Qt::GlobalColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    unsigned nSeed = 12345;
    for (int x = 0; x < size.width(); ++x) {
        nSeed = nSeed * 1103515245u + 12345u;
        image.setPixel(x, size.height() - 1, 0xFF000000u | (nSeed >> 8));
    }
    return image;
}

void Save(const QString& strPath, const QImage& image) {
    ASSERT_TRUE(image.save(strPath, "png"));
}

// Puts a file's modification time a set distance from another moment, as a copy made in the
// same instant but stamped otherwise would have.
void Stamp(const QString& strPath, const QDateTime& when) {
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

class PictureCache : public ::testing::Test {
  protected:
    QString Path(const char* pszName) const { return m_dir.filePath(QString::fromLatin1(pszName)); }

    QTemporaryDir m_dir;
    CPictureCache m_cache;
    const QDateTime m_stamp = QDateTime::currentDateTimeUtc().addSecs(-3600);
};

TEST_F(PictureCache, DecodesAFileOnceWhileItStaysAsItWas) {
    Save(Path("a.png"), Filled(QSize(24, 12), Qt::red));
    const QImage first = m_cache.Picture(Path("a.png"));
    ASSERT_EQ(first.size(), QSize(24, 12));
    EXPECT_EQ(first.pixel(3, 3), QColor(Qt::red).rgb());
    // The same decoded picture, not another decoding of the file.
    EXPECT_EQ(m_cache.Picture(Path("a.png")).cacheKey(), first.cacheKey());

    // A relative path names the same file.
    const QString strOld = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    EXPECT_EQ(m_cache.Picture(QStringLiteral("a.png")).cacheKey(), first.cacheKey());
    QDir::setCurrent(strOld);
}

TEST_F(PictureCache, APictureReplacedOnDiskIsDecodedAnew) {
    const struct {
        const char* pszHow;
        QSize size;
        int nSecondsLater;  // the replacement's modification time after the first's
    } kCases[] = {
        {"same time, other size", QSize(60, 10), 0},
        {"same size, later time", QSize(24, 12), 5},
        {"same size, earlier time (a backup put back)", QSize(24, 12), -5},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszHow);
        const QString strPath = Path("b.png");
        Save(strPath, Filled(QSize(24, 12), Qt::red));
        Stamp(strPath, m_stamp);
        const QImage first = m_cache.Picture(strPath);
        ASSERT_EQ(first.pixel(0, 0), QColor(Qt::red).rgb());
        const qint64 nFirstBytes = QFileInfo(strPath).size();

        Save(strPath, Filled(c.size, Qt::blue));
        Stamp(strPath, m_stamp.addSecs(c.nSecondsLater));
        // Without a new time, only the file's length can tell it is another.
        if (c.nSecondsLater == 0) {
            ASSERT_NE(QFileInfo(strPath).size(), nFirstBytes);
        }
        const QImage replaced = m_cache.Picture(strPath);
        EXPECT_EQ(replaced.size(), c.size);
        EXPECT_EQ(replaced.pixel(0, 0), QColor(Qt::blue).rgb());
        EXPECT_EQ(m_cache.Picture(strPath).cacheKey(), replaced.cacheKey());
    }
}

TEST_F(PictureCache, AMissingOrBrokenPictureDrawsNothingAndShowsOnceItIsThere) {
    const QString strPath = Path("c.png");
    EXPECT_TRUE(m_cache.Picture(strPath).isNull());

    QFile broken(strPath);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    Stamp(strPath, m_stamp);
    EXPECT_TRUE(m_cache.Picture(strPath).isNull());

    Save(strPath, Filled(QSize(5, 5), Qt::green));
    Stamp(strPath, m_stamp.addSecs(1));
    EXPECT_EQ(m_cache.Picture(strPath).size(), QSize(5, 5));

    ASSERT_TRUE(QFile::remove(strPath));
    EXPECT_TRUE(m_cache.Picture(strPath).isNull());
}

}  // namespace
