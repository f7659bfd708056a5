// Placeholder until the FTP publication lands.
#include "publication.h"

namespace orvane {

FtpClient::FtpClient() = default;
FtpClient::~FtpClient() = default;
void FtpClient::disconnect() { m_connected = false; }

UploadOutcome publishPupilFolder(QWidget*, FtpClient&, const QString&, const QString&) { return {}; }

} // namespace orvane
