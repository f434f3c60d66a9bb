/*
 * Changes environment variables and undoes the changes on destruction. Each set() records the
 * value found at that moment, even for a name set before, and the destructor replays the records
 * newest first.
 */
#pragma once
// Sets (or unsets) environment variables for one test and puts the old values back after.

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv()
    {
        // With A at "x", then set to "1" and "2", the records are "x" and "1"; going backwards
        // ends at "x", forwards would end at "1".
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                qputenv(it->first.c_str(), *it->second);
            else
                qunsetenv(it->first.c_str());
        }
    }

    // value nullopt: unset.
    ScopedEnv& set(const std::string& name, const std::optional<std::string>& value)
    {
        // Must run before the change below. nullopt keeps "was not set" apart from "was empty".
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name.c_str())
                                      ? std::optional<QByteArray>(qgetenv(name.c_str()))
                                      : std::nullopt);
        if (value)
            qputenv(name.c_str(), QByteArray::fromStdString(*value));
        else
            qunsetenv(name.c_str());
        return *this;
    }

private:
    std::vector<std::pair<std::string, std::optional<QByteArray>>> saved_;
};

} // namespace kelvra::test
