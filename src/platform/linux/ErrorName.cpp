/*
 * Turns an errno value into its symbolic name, such as "ENOENT".
 */
#include "platform/ErrorName.h"

#include <cstring>

namespace kelvra::Platform {

const char* errorName(int error)
{
    return ::strerrorname_np(error);
}

} // namespace kelvra::Platform
