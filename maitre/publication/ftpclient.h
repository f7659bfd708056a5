#pragma once
// FTP client of one publishing window (libcurl underneath).

#include <QString>

namespace orvane {

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    bool connected() const { return m_connected; }
    void disconnect();

private:
    bool m_connected = false;
};

} // namespace orvane
