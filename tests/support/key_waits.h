#pragma once

#include <string>

#include "runtime/api.h"

namespace rt::testing {

// A program's plain key wait: polls the TypeAheadBuffer until a key comes,
// passing a checkpoint on every pass, and returns the key.
inline std::string poll_for_key() {
  for (;;) {
    checkpoint();
    std::string key = read_key_string();
    if (!key.empty()) return key;
  }
}

}  // namespace rt::testing
