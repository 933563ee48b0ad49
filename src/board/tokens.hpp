#pragma once
// Identities without passwords: random ids and device secrets, and short-lived session tokens
// signed with the server's key (HMAC-SHA-512-256 through libsodium). The device secret is kept
// only as a hash; the key never leaves this object.

#include <cstdint>
#include <optional>
#include <string>

namespace board {

// Random bytes as lower-case hex: ids, secrets, tickets.
std::string random_hex(std::size_t bytes);
std::uint32_t random_u32();
// A keyed hash of a device secret (generic hash; the secrets are 256 random bits, so no
// password stretching is needed).
std::string secret_hash(const std::string& secret);
bool same_hash(const std::string& a, const std::string& b);  // constant time

class Tokens {
public:
    // key: 32 bytes as 64 hex digits.
    explicit Tokens(const std::string& key_hex, std::int64_t lifetime_seconds = 3600);

    std::string issue(const std::string& player, std::int64_t now) const;
    // The player a valid, unexpired token names.
    std::optional<std::string> verify(const std::string& token, std::int64_t now) const;
    std::int64_t lifetime() const { return lifetime_; }

private:
    std::string mac(const std::string& payload) const;
    unsigned char key_[32];
    std::int64_t lifetime_;
};

// The signing key: from BOUNCEFIRE_BOARD_KEY, else from key_file, else a new random one
// written to key_file (mode 0600). `made` says whether one was made. Throws with a plain
// message for a malformed key or a file that cannot be read or written.
std::string load_or_make_key(const std::string& key_file, bool& made);

}  // namespace board
