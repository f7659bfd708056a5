/*
 * Sends one GET on a libcurl handle made for that request alone, and gives back the status code,
 * or 0 when curl could not start or the transfer failed.
 */
#include "maitre/protection/httpcheck.h"

#include <curl/curl.h>

namespace orvane {

namespace {
// Reports every byte as taken, since any other count makes libcurl stop with a write error;
// without this callback the page would go to standard output.
size_t ignoreBody(char*, size_t size, size_t count, void*) {
    return size * count;
}
} // namespace

int httpStatus(const QString& url, const QString& user, const QString& password,
               int timeoutSeconds) {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready)
        return 0;
    CURL* curl = curl_easy_init();
    if (!curl)
        return 0;
    const QByteArray address = url.toUtf8(), name = user.toUtf8();
    QByteArray secret = password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ignoreBody);
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, name.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.constData());
    }
    // Redirects are not followed, so a 302 comes back as 302. The code stays 0 unless the transfer
    // succeeded.
    long code = 0;
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(curl);
    secret.fill('\0');
    return int(code);
}

} // namespace orvane
