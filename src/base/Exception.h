#pragma once
// The base of the program's errors, below every other folder so that anything may raise one. How errors
// are wrapped with their context and logged is services/Errlog.h.

#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

// Name of a type without namespaces, e.g. "TWindDirections" or "runtime_error".
std::string ClassNameOf(const std::type_info& type);
template <class T> std::string ClassNameOf(const T& object) {
    return ClassNameOf(typeid(object));
}

// The base of the program's errors: a message text. Derive new error classes from it; their class name
// (used in wrapped messages) is the C++ class name, nothing more to declare:
//     class EStabilityClass : public Exception { public: using Exception::Exception; };
class Exception : public std::exception {
public:
    explicit Exception(std::string message = {}) : fMessage(std::move(message)) {}
    const char* what() const noexcept override { return fMessage.c_str(); }
    const std::string& Message() const noexcept { return fMessage; }
    void SetMessage(std::string message) { fMessage = std::move(message); }
    std::string ClassName() const { return ClassNameOf(*this); }

private:
    std::string fMessage;
};
