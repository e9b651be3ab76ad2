#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "recording_message_box.h"
#include "ui/web_links.h"

namespace {

// Stand-ins for the desktop's launcher and its handler table: real programs on PATH that
// write down how they were called.
class WebLinks : public ::testing::Test {
  protected:
    WebLinks() : m_strPath(qEnvironmentVariable("PATH")) { qputenv("PATH", m_dir.path().toUtf8()); }
    ~WebLinks() override { qputenv("PATH", m_strPath.toUtf8()); }

    void Program(const QString& strName, const QByteArray& body) {
        QFile file(m_dir.filePath(strName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray Launched() {
        QFile file(m_dir.filePath(QStringLiteral("launched")));
        QElapsedTimer clock;
        clock.start();
        while (!file.exists() && clock.elapsed() < 3000) {
            QThread::msleep(20);
        }
        QThread::msleep(50);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_strPath;
    CRecordingMessageBox m_messages;
};

TEST_F(WebLinks, OpensTheAddressAsOneArgumentWithoutAShell) {
    Program("xdg-mime", "echo firefox.desktop");
    Program("xdg-open", "printf '%s|' \"$@\" > \"${0%/*}/launched\"");
    const QString strAddress =
        QStringLiteral("https://vorlane.example.org/?a=1&b=$(touch pwned);x");
    OpenWebAddress(m_messages, strAddress, 0);
    EXPECT_EQ(Launched(), strAddress.toUtf8() + "|");
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("pwned"))));
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

TEST_F(WebLinks, NoHandlerForTheSchemeShowsMessage52) {
    Program("xdg-mime", "true");
    Program("xdg-open", ": > \"${0%/*}/launched\"");
    OpenWebAddress(m_messages, QStringLiteral("https://vorlane.example.org/"), 0);
    ASSERT_EQ(m_messages.m_arrShown.size(), 1u);
    EXPECT_EQ(m_messages.m_arrShown[0].strText, "没有默认的浏览器打开。");
    EXPECT_EQ(m_messages.m_arrShown[0].strCaption, "错误");
    EXPECT_EQ(m_messages.m_arrShown[0].nStyle, 0u);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("launched"))));
}

TEST_F(WebLinks, EmptyAddressesAndMissingBrowsersAreSilent) {
    Program("xdg-mime", "echo firefox.desktop");
    Program("xdg-open", ": > \"${0%/*}/launched\"");
    OpenWebAddress(m_messages, QString(), 0);
    OpenWebAddress(m_messages, QStringLiteral("https://vorlane.example.org/"), 1);
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("launched"))));
    EXPECT_TRUE(m_messages.m_arrShown.empty());
}

}  // namespace
