// Run-time errors: a signed 32-bit number and a description, as the player sees them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kiv {

// Error numbers used across the program.
namespace err {
constexpr int32_t Overflow = 6;
constexpr int32_t OutOfMemory = 7;  // a window, renderer or texture could not be made
constexpr int32_t SubscriptOutOfRange = 9;
constexpr int32_t DivisionByZero = 11;
constexpr int32_t ObjectNotSet = 91;  // a graphics object used before it exists
constexpr int32_t FileNotFound = 53;
constexpr int32_t TooManyFiles = 67;  // no file descriptor left
constexpr int32_t PermissionDenied = 70;
constexpr int32_t PathFileAccess = 75;
constexpr int32_t InvalidPropertyValue = 380;
constexpr int32_t InvalidPicture = 481;
constexpr int32_t NoDisplay = 1001;
}  // namespace err

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int32_t number, std::string description);
    int32_t Number() const { return number_; }
    const std::string& Description() const { return description_; }

private:
    int32_t number_;
    std::string description_;
};

// "Error 53: File not found: /opt/kiv/Bitmaps/Ball.bmp"
std::string FormatError(const RuntimeError& e);

[[noreturn]] void Raise(int32_t number, std::string description);

// Thrown by the toolkit's "end the program": unwinds to main, which exits with the status.
// Deliberately not a std::exception, so no handler for errors can swallow it.
struct ProgramEnded {
    int status = 0;
};

}  // namespace kiv
