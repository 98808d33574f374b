// The settings password: kept and stored only as a salted PBKDF2-HMAC-SHA-256 digest, a 49-byte
// body (form 1, 16 bytes of salt, 32 of digest). Older versions stored the password in the clear;
// such a body still opens the settings and is stored digested at the next write.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sheets {

constexpr unsigned char kPasswordForm = 0x01;
constexpr std::size_t kPasswordSaltSize = 16;
constexpr std::size_t kPasswordDigestSize = 32;
constexpr std::size_t kStoredPasswordSize = 1 + kPasswordSaltSize + kPasswordDigestSize;  // 49
constexpr int kPasswordIterations = 10000;

// True for a body of the stored form; any other non-empty body is a password in the clear.
bool is_stored_password(std::string_view body);
// The stored form of a password (its CP950 bytes as typed) with a new salt from the system's random
// source; empty for an empty entry, which means no password.
std::string stored_password(std::string_view entry);
// The body to store for a password body as read or set: a clear-text body digested, anything else
// as it is.
std::string password_record_body(std::string_view body);
// 1 when the entry opens the settings: no password and an empty entry, the entry's digest with the
// stored salt equal to the stored digest, or, for a password kept in the clear, the same bytes.
// 0 for anything else, also a non-empty entry when there is no password.
int check_settings_password(std::string_view body, std::string_view entry);

}  // namespace sheets
