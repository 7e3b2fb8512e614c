#pragma once
#include <string_view>

namespace kavrel {
// Bytes of a file from resources/embed/ compiled into the program; empty when there is none.
std::string_view EmbeddedResource(std::string_view name);
}
