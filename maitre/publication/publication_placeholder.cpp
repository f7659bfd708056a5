// FTP publication lives here.
