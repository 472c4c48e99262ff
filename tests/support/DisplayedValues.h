// Values to show a parameter at: 21 across 0..1, and the floats either side of decimals where a
// truncated display moves its last digit (0.7 is nearest 0.69999998, shown "0.699999").
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

inline std::vector<float> displayedValues() {
    std::vector<float> values;
    for (int k = 0; k <= 20; ++k) values.push_back(static_cast<float>(k) / 20.0f);
    for (const double decimal : {0.000001, 0.1, 0.3, 0.7, 0.9, 0.123457, 0.999999}) {
        const float nearest = static_cast<float>(decimal);
        values.push_back(std::nextafter(nearest, 0.0f));
        values.push_back(nearest);
        values.push_back(std::nextafter(nearest, 1.0f));
    }
    return values;
}
