#pragma once
// A PulseAudio server of the test's own on a null sink
// (scripts/serveur-son.sh), its address put in this process's environment
// before Qt Multimedia first looks for a sound output; stopped at the end.

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

class SoundServer {
public:
    ~SoundServer() { stop(); }

    // False (with the reason) when no server can be started here.
    bool start(QString* why) {
        if (!m_dir.isValid())
            return false;
        QProcess p;
        p.start(QStringLiteral("bash"), {script(), QStringLiteral("demarrer"), m_dir.path()});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            *why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            return false;
        }
        static const QRegularExpression line(QStringLiteral("^export (\\w+)=(.*)$"),
                                             QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(QString::fromLocal8Bit(p.readAllStandardOutput()));
             it.hasNext();) {
            const auto m = it.next();
            qputenv(m.captured(1).toLatin1().constData(), m.captured(2).toLocal8Bit());
        }
        m_started = true;
        return true;
    }

    void stop() {
        if (!m_started)
            return;
        QProcess::execute(QStringLiteral("bash"),
                          {script(), QStringLiteral("arreter"), m_dir.path()});
        m_started = false;
    }

private:
    static QString script() { return QStringLiteral(ORVANE_SOURCE_DIR "/scripts/serveur-son.sh"); }
    QTemporaryDir m_dir;
    bool m_started = false;
};
