/*
 * Issues and checks bearer tokens of the form v1.PLAYER.EXPIRY.MAC, using libsodium. The MAC
 * covers everything before the last dot, so verify needs just the key and the clock, with no
 * stored sessions. The key comes from load_or_make_key as 64 hex digits, and changing it voids the
 * tokens issued under the old one.
 */
#include "board/tokens.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace board {

namespace {

std::string hex(const unsigned char* data, std::size_t n) {
    // sodium_bin2hex also writes a closing NUL: 32 bytes need 65 characters, and pop_back leaves
    // 64.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, n);
    out.pop_back();
    return out;
}

// Accepts exactly n bytes' worth of digits. A stray character stops the parse early, which leaves
// got short of n.
bool from_hex(const std::string& text, unsigned char* out, std::size_t n) {
    std::size_t got = 0;
    return text.size() == n * 2 &&
           sodium_hex2bin(out, n, text.data(), text.size(), nullptr, &got, nullptr) == 0 &&
           got == n;
}

void need_sodium() {
    // Repeated calls are fine: sodium_init returns 1 when already started, and only a negative
    // result is failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

std::string random_hex(std::size_t bytes) {
    need_sodium();
    std::vector<unsigned char> b(bytes);
    randombytes_buf(b.data(), b.size());
    return hex(b.data(), b.size());
}

std::uint32_t random_u32() {
    need_sodium();
    return randombytes_random();
}

std::string secret_hash(const std::string& secret) {
    unsigned char h[32];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    return hex(h, sizeof h);
}

bool same_hash(const std::string& a, const std::string& b) {
    // Sizes are compared first because sodium_memcmp reads the same number of bytes from both. Its
    // time does not depend on where they differ.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

Tokens::Tokens(const std::string& key_hex, std::int64_t lifetime_seconds)
    : lifetime_(lifetime_seconds) {
    need_sodium();
    if (!from_hex(key_hex, key_, sizeof key_))
        throw std::invalid_argument("the token key must be 64 hex digits");
}

std::string Tokens::mac(const std::string& payload) const {
    unsigned char m[crypto_auth_BYTES];
    crypto_auth(m, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), key_);
    return hex(m, sizeof m);
}

std::string Tokens::issue(const std::string& player, std::int64_t now) const {
    // With now = 1000 and a lifetime of 3600 the payload ends in 4600.
    const std::string payload = "v1." + player + "." + std::to_string(now + lifetime_);
    return payload + "." + mac(payload);
}

std::optional<std::string> Tokens::verify(const std::string& token, std::int64_t now) const {
    // Bounds the work before anything is parsed or hashed.
    if (token.size() > 256) return std::nullopt;
    auto dot = token.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string payload = token.substr(0, dot);
    unsigned char given[crypto_auth_BYTES];
    if (!from_hex(token.substr(dot + 1), given, sizeof given)) return std::nullopt;
    // The MAC is checked before the player or expiry is read, so the parsing below only sees
    // payloads signed with this key.
    if (crypto_auth_verify(given, reinterpret_cast<const unsigned char*>(payload.data()),
                           payload.size(), key_) != 0)
        return std::nullopt;
    // v1.PLAYER.EXPIRY, signed by us, so well formed.
    auto first = payload.find('.'), second = payload.rfind('.');
    if (first == std::string::npos || second == first) return std::nullopt;
    std::int64_t expiry = std::strtoll(payload.c_str() + second + 1, nullptr, 10);
    // A token is already refused in the second it expires.
    if (expiry <= now) return std::nullopt;
    return payload.substr(first + 1, second - first - 1);
}

// Tries the environment, then the file, then makes a new key; made is true only in the last case.
std::string load_or_make_key(const std::string& key_file, bool& made) {
    made = false;
    unsigned char check[32];
    if (const char* env = std::getenv("BOUNCEFIRE_BOARD_KEY"); env && *env) {
        if (!from_hex(env, check, sizeof check))
            throw std::invalid_argument("BOUNCEFIRE_BOARD_KEY must be 64 hex digits");
        return env;
    }
    // Reading with >> drops the trailing newline. A malformed file throws instead of being
    // replaced.
    if (std::ifstream in(key_file); in) {
        std::string key;
        in >> key;
        if (!from_hex(key, check, sizeof check))
            throw std::invalid_argument(key_file + ": expected 64 hex digits");
        return key;
    }
    const std::string key = random_hex(32);
    // O_EXCL refuses a file that already exists, so a key written meanwhile by another process is
    // not overwritten. Mode 0600 keeps it to the owner.
    int fd = open(key_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(key_file + ": cannot create the key file");
    const std::string line = key + "\n";
    // A short write counts as failure, and fsync puts the key on disk before any token depends on
    // it.
    bool ok =
        write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && fsync(fd) == 0;
    close(fd);
    if (!ok) throw std::runtime_error(key_file + ": cannot write the key file");
    made = true;
    return key;
}

}  // namespace board
