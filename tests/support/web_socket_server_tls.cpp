#include "tests/support/web_socket_server_impl.hpp"

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

// The server's TLS side: its certificate and the connection over TLS.
namespace tandro::test {

namespace {

// A fresh P-256 key and a self-signed certificate for "localhost", valid for a day.
void useSelfSignedCertificate(asio::ssl::context& tls) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    SSL_CTX_use_certificate(tls.native_handle(), cert);
    SSL_CTX_use_PrivateKey(tls.native_handle(), key);
    X509_free(cert);
    EVP_PKEY_free(key);
}

} // namespace

void WebSocketServer::Impl::useTls() {
    useSelfSignedCertificate(tls);
    // Seen in the client's hello, before any certificate check can end the handshake.
    SSL_CTX_set_tlsext_servername_arg(tls.native_handle(), this);
    SSL_CTX_set_tlsext_servername_callback(
        tls.native_handle(), +[](SSL* ssl, int*, void* arg) -> int {
            auto* impl = static_cast<Impl*>(arg);
            const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
            {
                std::lock_guard lock(impl->mutex);
                impl->serverNames.emplace_back(name ? name : "");
            }
            impl->changed.notify_all();
            return SSL_TLSEXT_ERR_OK;
        });
}

void WebSocketServer::Impl::serveSecure(Connection& connection, WebSocketScript& script, int fd) {
    // Lives to the end, so that the descriptor stays ours until the connection is marked closed.
    asio::ssl::stream<tcp::socket> secure(tcp::socket(connection.io, tcp::v4(), fd), tls);
    boost::system::error_code ec;
    secure.handshake(asio::ssl::stream_base::server, ec);
    if (!ec) {
        if (const char* sni = SSL_get_servername(secure.native_handle(), TLSEXT_NAMETYPE_host_name)) {
            update(connection.index, [&](WebSocketRecord& r) { r.serverName = sni; });
        }
        run(connection, script, secure);
    }
    over(connection, fd);
}

} // namespace tandro::test
