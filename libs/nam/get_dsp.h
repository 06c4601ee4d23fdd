#pragma once

#include <ta_neural/ModelDescription.h>

#include <stdexcept>
#include <string>

namespace nam
{

// Throws std::runtime_error unless `version` is a model-file version this engine reads (0.5.x).
inline void verify_config_version (const std::string& version)
{
    std::string error;
    if (! ta_neural::checkVersion (version, error))
        throw std::runtime_error (error);
}

} // namespace nam
