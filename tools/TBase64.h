// Base64 (RFC 4648, standard alphabet, with padding) for binary memo data.
#pragma once

#include <string>
#include <string_view>

class TBase64 {
 public:
  static void Encode(std::string_view bytes, std::string& out);
  // False when |text| is not canonical padded base64.
  static bool Decode(std::string_view text, std::string& out);
};
