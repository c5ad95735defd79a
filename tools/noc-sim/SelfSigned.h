#pragma once
// A key and a self-signed certificate made at start-up, in memory, for the HTTPS
// pages (an OLT serves its web interface so). Nothing is written to disk.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace nocsim {

struct SelfSigned {
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
    SelfSigned() = default;
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;
    ~SelfSigned();
    bool ok() const { return certificate && key; }
};

// A fresh key and a certificate for `host` (an address or a name) that signs itself,
// valid from now for a year. Not ok() when OpenSSL failed.
void makeSelfSigned(const std::string& host, SelfSigned* out);

} // namespace nocsim
