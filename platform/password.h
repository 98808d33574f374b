// Password digests for the settings that a password guards: PBKDF2-HMAC-SHA-256 from Qt, salts from
// the system's random source, and a comparison whose time does not tell how many bytes matched.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// The derived key of length bytes (PBKDF2 with HMAC-SHA-256) of the password's bytes and the salt.
std::string derive_password_key(std::string_view password, std::string_view salt, int iterations,
                                std::size_t length);

// count bytes from the operating system's random source.
std::string system_random_bytes(std::size_t count);

// a == b, looking at every byte whatever the first difference (the sizes are not secret).
bool equal_constant_time(std::string_view a, std::string_view b);

}  // namespace plat
