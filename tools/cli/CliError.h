#pragma once

#include <stdexcept>

namespace tsl::cli
{

/** Bad input the user can mend: a one-line message, exit code 2. */
class CliError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace tsl::cli
