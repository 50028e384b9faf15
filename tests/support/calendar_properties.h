// A calendar file as the tests read it: each event a map of its properties, lines unfolded
// (RFC 5545: a line end followed by a blank continues the line).
#pragma once

#include <map>
#include <string>
#include <vector>

using Properties = std::map<std::string, std::string>;

inline std::vector<Properties> Events(const std::string& ics) {
    std::string unfolded;
    for (std::size_t k = 0; k < ics.size(); ++k) {
        if (ics.compare(k, 3, "\r\n ") == 0) {
            k += 2;
            continue;
        }
        unfolded += ics[k];
    }
    std::vector<Properties> events;
    for (std::size_t at = 0, end; (end = unfolded.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string line = unfolded.substr(at, end - at);
        if (line == "BEGIN:VEVENT") events.emplace_back();
        const std::size_t colon = line.find(':');
        if (!events.empty() && colon != std::string::npos) events.back()[line.substr(0, colon)] = line.substr(colon + 1);
    }
    return events;
}
