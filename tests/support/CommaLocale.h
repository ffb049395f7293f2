#pragma once
// A C-library numeric locale with a decimal comma, as on a German desktop. The build
// machines install no such locale, so one is compiled into a temporary folder.
#include <string>

namespace KAV::test {

class CommaLocale {
public:
    // Switches LC_NUMERIC; Active() tells whether that worked (skip the test if not).
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active_; }

private:
    std::string folder_;
    std::string previous_;
    std::string previousLocPath_;
    bool hadLocPath_ = false;
    bool active_ = false;
};

}  // namespace KAV::test
