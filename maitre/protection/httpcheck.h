#pragma once
// One plain GET over HTTP(S) with libcurl, to see what a web host answers.
// Certificates are checked; no proxy; bounded in time.

#include <QString>

namespace orvane {

// The answer's status code (200, 401, 500…), with HTTP Basic credentials
// when user is not empty; 0 when no answer came.
int httpStatus(const QString& url, const QString& user = QString(),
               const QString& password = QString(), int timeoutSeconds = 10);

} // namespace orvane
