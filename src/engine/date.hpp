#pragma once
// The local calendar date, injectable so tests and console scripts can move the clock.

#include <optional>
#include <string>

namespace engine {

struct Date {
    int year = 1970, month = 1, day = 1;
    friend bool operator==(const Date&, const Date&) = default;
    // "YYYY-MM-DD"
    std::string iso() const;
    static std::optional<Date> parse_iso(const std::string& text);
};

class Calendar {
public:
    // Today's local date: the system's, unless a date has been set.
    Date today() const;
    void set_today(Date d) { fixed_ = d; }

private:
    std::optional<Date> fixed_;
};

}  // namespace engine
