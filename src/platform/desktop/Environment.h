#pragma once
// Variables set for Qt before its application exists, and given back once it
// does, so that programs started later (the client from the hall, a browser)
// get the desktop's own.

#include <string>
#include <vector>

namespace platform {

class EnvironmentChanges {
public:
    EnvironmentChanges() = default;
    EnvironmentChanges(const EnvironmentChanges&) = delete;
    EnvironmentChanges& operator=(const EnvironmentChanges&) = delete;

    void set(const char* name, const std::string& value);
    void unset(const char* name);
    // Every variable back as it was before the first change, latest first.
    void restore();

private:
    struct Saved {
        std::string name;
        bool wasSet;
        std::string value;
    };
    void save(const char* name);
    std::vector<Saved> saved_;
};

// The variable's value; empty when it is not set.
std::string EnvValue(const char* name);

} // namespace platform
