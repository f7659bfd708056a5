/*
 * Runs a Python script as a child process that serves one temporary folder over FTP and HTTP, and
 * turns the options into its command line. The two sides talk through files beside the served
 * folder: the script reports its ports in "etat", which start() polls, and its FTP commands in
 * "journal", which journal() reads back. The ports and the folder outlive stop(), so a later
 * start() finds the same addresses and content. Addresses mean something only once start() has
 * returned true.
 */
#include "tests/support/localwebspace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

LocalWebSpace::LocalWebSpace() : LocalWebSpace(Options{}) {}

LocalWebSpace::LocalWebSpace(const Options& options) : m_options(options) {}

// Ends the child before the members go: the temporary folder it serves is removed with m_dir.
LocalWebSpace::~LocalWebSpace() {
    stop();
}

QString LocalWebSpace::scriptPath() {
    return QStringLiteral(ORVANE_SOURCE_DIR "/scripts/espace_web.py");
}

// A subfolder, so that the state file and the journal stay out of what the servers show.
QString LocalWebSpace::root() const {
    return m_dir.path() + QStringLiteral("/www");
}

// Gives port 0 before the first successful start; after stop() it still gives the last port.
QString LocalWebSpace::ftpHost() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_ftpPort);
}

QString LocalWebSpace::publicBaseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort);
}

bool LocalWebSpace::start() {
    if (!m_dir.isValid())
        return false;
    // Does nothing when the folder is there already, so files put in it survive a restart.
    QDir().mkpath(root());
    const QString stateFile = m_dir.path() + QStringLiteral("/etat");
    QFile::remove(stateFile); // a restart must not read the ports of the stopped servers
    QStringList args{scriptPath(),
                     QStringLiteral("--racine"),
                     root(),
                     QStringLiteral("--etat"),
                     stateFile,
                     QStringLiteral("--journal"),
                     m_dir.path() + QStringLiteral("/journal"),
                     QStringLiteral("--utilisateur"),
                     m_options.user,
                     QStringLiteral("--mot-de-passe"),
                     m_options.password,
                     QStringLiteral("--suivre-parent")};
    if (m_ftpPort > 0) // started again: back on the same addresses
        args << QStringLiteral("--ftp-port") << QString::number(m_ftpPort)
             << QStringLiteral("--http-port") << QString::number(m_httpPort);
    if (m_options.cutUploadAfterBytes > 0)
        args << QStringLiteral("--couper-apres") << QString::number(m_options.cutUploadAfterBytes);
    if (m_options.fullAfterBytes > 0)
        args << QStringLiteral("--plein-apres") << QString::number(m_options.fullAfterBytes);
    if (m_options.stallUploads)
        args << QStringLiteral("--bloquer-envois");
    if (m_options.readOnly)
        args << QStringLiteral("--lecture-seule");
    if (m_options.noRename)
        args << QStringLiteral("--sans-renommer");
    if (m_options.noRenameOver)
        args << QStringLiteral("--sans-remplacer");
    if (!m_options.dieAt.isEmpty())
        args << QStringLiteral("--couper-a") << m_options.dieAt;
    if (!m_options.stallAt.isEmpty())
        args << QStringLiteral("--bloquer-a") << m_options.stallAt;
    if (!m_options.loseReplyAt.isEmpty())
        args << QStringLiteral("--perdre-reponse-a") << m_options.loseReplyAt;
    if (m_options.ignoreHtaccess)
        args << QStringLiteral("--ignorer-htaccess");
    if (m_options.refuseHtaccess)
        args << QStringLiteral("--refuser-htaccess");
    if (!m_options.refuseUploadsUnder.isEmpty())
        args << QStringLiteral("--refuser-sous") << m_options.refuseUploadsUnder;
    if (!m_options.tlsCertificate.isEmpty())
        args << QStringLiteral("--tls-cert") << m_options.tlsCertificate;
    // The script's error output goes straight to that of the test, where a Python failure can be
    // read.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        QFile f(stateFile);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (line.startsWith("ftp="))
                    m_ftpPort = line.mid(4).toInt();
                else if (line.startsWith("http="))
                    m_httpPort = line.mid(5).toInt();
            }
            // On a first start, a file holding only "ftp=2121" leaves m_httpPort at 0, so the loop
            // reads it again 50 ms later.
            if (m_ftpPort > 0 && m_httpPort > 0)
                return true;
        }
        // A script that has exited fails at once instead of using up the 15 seconds.
        if (m_process.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return false;
}

// Harmless when nothing runs, so a test may call it before the destructor does. A child that
// ignores the polite request for 3 seconds is killed.
void LocalWebSpace::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

QStringList LocalWebSpace::journal() const {
    QFile f(m_dir.path() + QStringLiteral("/journal"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // "USER a\nPWD\n" splits into three parts, the last one empty; dropping it leaves one entry
    // per command.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Until the file exists again, journal() returns an empty list.
void LocalWebSpace::clearJournal() {
    QFile::remove(m_dir.path() + QStringLiteral("/journal"));
}
