#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// SHA-256 through OpenSSL's EVP interface, which picks the CPU's SHA
// instructions where they exist. Feed data in pieces with addData().
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView data);
    // The 32-byte digest; the object is spent afterwards.
    QByteArray result();

    // 64 lower-case hexadecimal digits of the digest of `data`.
    static QByteArray hex(QByteArrayView data);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};
