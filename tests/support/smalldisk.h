#pragma once
// A real full disk: a small memory file system mounted for the test and
// filled by it. Mounting needs root (the CI runs as root); elsewhere
// skipReason() says why the test cannot run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes = 256 * 1024) {
#ifdef Q_OS_LINUX
        if (geteuid() != 0) {
            m_reason = QStringLiteral("il faut être root pour monter un petit disque à remplir "
                                      "(la CI tourne en root)");
            return;
        }
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("pas de dossier temporaire");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                    options.constData()) != 0) {
            m_reason = QStringLiteral("le montage d'un tmpfs a été refusé");
            return;
        }
        m_mounted = true;
#else
        Q_UNUSED(bytes);
        m_reason = QStringLiteral("le petit disque plein n'est monté que sous Linux");
#endif
    }

    ~SmallDisk() {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }

    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const {
        return m_mounted;
    }
    QString skipReason() const {
        return m_reason;
    }
    // Ends with a slash.
    QString path() const {
        return m_dir.path() + QLatin1Char('/');
    }

    // Takes every free block; the last block of each file already there keeps
    // its slack.
    void fill() {
        QFile filler(path() + QStringLiteral(".remplissage"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }
    void release() {
        QFile::remove(path() + QStringLiteral(".remplissage"));
    }

private:
    QTemporaryDir m_dir;
    QString m_reason;
    bool m_mounted = false;
};
