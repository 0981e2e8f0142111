/*
 * Builds two independent certificate authorities and three server identities in memory with
 * OpenSSL and returns them as PEM text. Generate makes a key for each certificate, has
 * NewCertificate fill in and sign it, and converts the results with ToPem. An authority has to
 * exist before the certificates it signs, since they take their issuer name and key identifier
 * from it. Failures caught by Check surface as exceptions, and the smart pointers free whatever
 * was built until then.
 */
#include "testing/fakeserver/TestCertificates.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace Testing::FakeServer {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    // There is no configuration database behind the context, so `value` must be complete in itself
    // and cannot refer to a named section.
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "extension");
    X509_add_ext(cert, extension, -1);
    // X509_add_ext stores a copy, so this one still has to be freed here.
    X509_EXTENSION_free(extension);
}

// A null `issuer` makes a self-signed authority, and `issuerKey` and `altNames` are then unused;
// otherwise `issuerKey` must be the private key belonging to `issuer`.
Cert NewCertificate(const std::string& commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                    long serial, const char* altNames) {
    Cert cert(X509_new());
    Check(cert != nullptr, "X509_new");
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starting an hour in the past tolerates small clock differences; the end lies 30 days ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 30);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (!issuer) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // Hashes the subject's public key, so the key must already be set. The "keyid" extension
        // of certificates signed later copies this value.
        AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, altNames);
        AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    // Signing comes last because the signature covers all the fields and extensions set above.
    Check(X509_sign(cert.get(), issuer ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return cert;
}

std::string ToPem(X509* cert) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // `data` points into the BIO's own buffer, so the text is copied before the BIO is freed.
    return std::string(data, static_cast<size_t>(size));
}

std::string ToPem(EVP_PKEY* key) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // With no cipher given, the private key is written unencrypted.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

} // namespace

TestCertificates TestCertificates::Generate() {
    TestCertificates result;
    const char* local = "DNS:localhost,IP:127.0.0.1";
    // The authority's private key is dropped when this function returns; only its certificate goes
    // into the result.
    Key caKey = NewKey();
    Cert ca = NewCertificate("Zelk Test CA", caKey.get(), nullptr, nullptr, 1, nullptr);
    result.caPem = ToPem(ca.get());

    Key serverKey = NewKey();
    Cert server = NewCertificate("localhost", serverKey.get(), ca.get(), caKey.get(), 2, local);
    result.server = {ToPem(server.get()), ToPem(serverKey.get())};

    Key wrongKey = NewKey();
    Cert wrong = NewCertificate("wrong.example", wrongKey.get(), ca.get(), caKey.get(), 3,
                                "DNS:wrong.example");
    result.wrongHost = {ToPem(wrong.get()), ToPem(wrongKey.get())};

    Key otherCaKey = NewKey();
    // Same host names as the first server but another signer, so only the chain check can tell the
    // two apart.
    Cert otherCa = NewCertificate("Untrusted CA", otherCaKey.get(), nullptr, nullptr, 4, nullptr);
    result.untrustedCaPem = ToPem(otherCa.get());
    Key otherKey = NewKey();
    Cert other =
        NewCertificate("localhost", otherKey.get(), otherCa.get(), otherCaKey.get(), 5, local);
    result.untrustedServer = {ToPem(other.get()), ToPem(otherKey.get())};
    return result;
}

const TestCertificates& TestCertificates::Get() {
    // Initialisation of a local static is thread-safe: concurrent first callers wait for one
    // Generate, and if it throws, the next call tries again.
    static const TestCertificates certificates = Generate();
    return certificates;
}

} // namespace Testing::FakeServer
