#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

// Files that never yield a sound when read as one, made for real: a named pipe nobody writes
// to, a device that never ends, and a copy of a real sound whose opening another process holds
// back, as a network share that has stopped answering holds it. The hold is a write lease: the
// kernel keeps every other open of the file waiting until the holder lets go or the lease-break
// time (45 s by default) has passed.
class CUnyieldingFiles {
  public:
    explicit CUnyieldingFiles(const QString& strSound) {
        m_strPipe = m_dir.filePath(QStringLiteral("Bugle.mp3"));
        m_bPipe = ::mkfifo(QFile::encodeName(m_strPipe).constData(), 0600) == 0;
        m_strHeld = m_dir.filePath(QStringLiteral("held.mp3"));
        if (QFile::copy(strSound, m_strHeld)) {
            Hold();
        }
    }
    ~CUnyieldingFiles() {
        if (m_nHolder > 0) {
            // Letting go frees whatever still waits to open the file.
            ::kill(m_nHolder, SIGKILL);
            ::waitpid(m_nHolder, nullptr, 0);
        }
    }
    CUnyieldingFiles(const CUnyieldingFiles&) = delete;
    CUnyieldingFiles& operator=(const CUnyieldingFiles&) = delete;

    // Empty when the file system here does not make it.
    QString Pipe() const { return m_bPipe ? m_strPipe : QString(); }
    static QString Device() { return QStringLiteral("/dev/zero"); }
    QString Held() const { return m_nHolder > 0 ? m_strHeld : QString(); }

  private:
    void Hold() {
        int arrReady[2];
        if (::pipe(arrReady) != 0) {
            return;
        }
        const QByteArray path = QFile::encodeName(m_strHeld);
        const pid_t nChild = ::fork();
        if (nChild == 0) {
            // Only what is safe after a fork of a threaded process.
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGIO, &ignore, nullptr);
            const int nFile = ::open(path.constData(), O_RDONLY);
            const char cHeld = nFile >= 0 && ::fcntl(nFile, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
            (void)!::write(arrReady[1], &cHeld, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(arrReady[1]);
        char cHeld = 'n';
        const bool bAnswered = nChild > 0 && ::read(arrReady[0], &cHeld, 1) == 1;
        ::close(arrReady[0]);
        if (nChild > 0 && !(bAnswered && cHeld == 'y')) {
            ::kill(nChild, SIGKILL);
            ::waitpid(nChild, nullptr, 0);
            return;
        }
        m_nHolder = nChild;
    }

    QTemporaryDir m_dir;
    QString m_strPipe;
    bool m_bPipe = false;
    QString m_strHeld;
    pid_t m_nHolder = -1;
};
