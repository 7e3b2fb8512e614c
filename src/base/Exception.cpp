/*
 * Turns a type_info into a bare class name: the demangled name when abi::__cxa_demangle succeeds,
 * else the raw name, then cut after its last top-level '::'.
 */
#include "base/Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    const std::string full = status == 0 && name ? std::string(name.get()) : std::string(type.name());
    // Like the class names users see elsewhere: no namespaces or enclosing scopes.
    int depth = 0;
    std::size_t start = 0;
    // Depth skips any '::' inside template or parameter brackets, so 'ns::T<std::string>' gives
    // 'T<std::string>'.
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':')
            start = i + 2;
    }
    return full.substr(start);
}
