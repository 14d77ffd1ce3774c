#pragma once
// Errors of the base layer. Every framework error derives from ENError so that a caller can catch them
// apart from programming errors.

#include <stdexcept>
#include <string>

namespace fw {

class ENError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that should hold a date does not.
class EData : public ENError {
public:
    using ENError::ENError;
};

// A value cannot be converted to the type asked for.
class EConversao : public ENError {
public:
    using ENError::ENError;
};

} // namespace fw
