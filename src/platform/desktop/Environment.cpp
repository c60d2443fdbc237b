/*
 * Remembers a variable's former value before each change to the process environment, so that all
 * the changes can be undone later.
 */
#include "Environment.h"

#include <cstdlib>

namespace platform {

std::string EnvValue(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

void EnvironmentChanges::save(const char* name)
{
    const char* old = std::getenv(name);
    saved_.push_back(Saved{name, old != nullptr, old ? std::string(old) : std::string()});
}

void EnvironmentChanges::set(const char* name, const std::string& value)
{
    save(name);
    setenv(name, value.c_str(), 1);
}

void EnvironmentChanges::unset(const char* name)
{
    save(name);
    unsetenv(name);
}

void EnvironmentChanges::restore()
{
    // Newest first matters when one variable was changed twice: unset, then "1", then "2" is put
    // back to "1" and lastly unset.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->wasSet)
            setenv(it->name.c_str(), it->value.c_str(), 1);
        else
            unsetenv(it->name.c_str());
    }
    saved_.clear();
}

} // namespace platform
