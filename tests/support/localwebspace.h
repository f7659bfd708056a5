#pragma once
// A real FTP server and a real HTTP server on 127.0.0.1, on free ports,
// showing one temporary folder. Started by a test, stopped with it.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class LocalWebSpace {
public:
    struct Options {
        QString user = QStringLiteral("orvane");
        QString password = QStringLiteral("orvane");
        int cutUploadAfterBytes = 0; // > 0: drop the connection during uploads
        int fullAfterBytes = 0;      // > 0: uploads refused with 452 after that many bytes
        bool stallUploads = false;   // uploads: data connection accepted, then silence
        bool readOnly = false;       // 550 on MKD and STOR
        bool noRename = false;       // 550 on RNFR: an account without the rename right
        bool noRenameOver = false;   // 550 on RNTO onto an existing file
        QString dieAt;               // "RNTO:2": the server dies on the 2nd RNTO, before doing it
        QString stallAt;             // "RNTO:2": the 2nd RNTO is never answered
        QString loseReplyAt;         // "RNTO:2": the 2nd RNTO is done, its reply lost with the link
        QString tlsCertificate;      // PEM file: offer explicit FTPS
        bool ignoreHtaccess = false; // HTTP: a host that does not honour .htaccess
        bool refuseHtaccess = false; // HTTP: 500 under any .htaccess
        QString refuseUploadsUnder;  // "Quenela_A_B_C/D": 550 on STOR in that folder
    };

    LocalWebSpace();
    explicit LocalWebSpace(const Options& options);
    ~LocalWebSpace();
    LocalWebSpace(const LocalWebSpace&) = delete;
    LocalWebSpace& operator=(const LocalWebSpace&) = delete;

    // False when the servers did not come up in time. After stop(), starts
    // them again on the same ports, as a web space that was down for a while.
    bool start();
    void stop();

    QString root() const; // folder shown by both servers (FTP login folder)
    int ftpPort() const { return m_ftpPort; }
    int httpPort() const { return m_httpPort; }
    QString ftpHost() const;       // "127.0.0.1:PORT"
    QString publicBaseUrl() const; // "http://127.0.0.1:PORT"
    const Options& options() const { return m_options; }
    // Changed options take effect at the next start().
    Options& options() { return m_options; }

    // FTP commands received so far, in order ("PASS ****" hides the password).
    QStringList journal() const;
    void clearJournal();

    static QString scriptPath();

private:
    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_ftpPort = 0;
    int m_httpPort = 0;
};
