#include "SelfSigned.h"

#include <openssl/x509v3.h>

#include <cctype>

namespace nocsim {

SelfSigned::~SelfSigned()
{
    X509_free(certificate);
    EVP_PKEY_free(key);
}

namespace {

bool isAddress(const std::string& host)
{
    for (const char c : host)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ':') return false;
    return !host.empty();
}

bool addExtension(X509* certificate, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension) return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

} // namespace

void makeSelfSigned(const std::string& host, SelfSigned* out)
{
    out->key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    if (!out->key || !certificate) {
        X509_free(certificate);
        return;
    }
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 365L * 24 * 3600);
    X509_set_pubkey(certificate, out->key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("noc-sim OLT"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate, name); // signed by itself
    // The name matches, so the one fault a browser finds is the signer nobody trusts.
    const bool named = addExtension(certificate, NID_subject_alt_name, (isAddress(host) ? "IP:" : "DNS:") + host);
    if (!named || X509_sign(certificate, out->key, EVP_sha256()) == 0) {
        X509_free(certificate);
        return;
    }
    out->certificate = certificate;
}

} // namespace nocsim
