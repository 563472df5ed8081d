// Text as vexmrun writes it: UTF-8 always, whatever the bytes of the files and names it was made of, and
// its Portuguese counts with the noun in the right number.
#pragma once

#include <string>
#include <string_view>

namespace vexm::grading {

// Text as UTF-8: valid UTF-8 as it is, anything else read as Windows-1252 (as the Editor reads sources).
// A piece is converted before it meets vexmrun's own words, which are UTF-8: a whole line mixing both
// would no longer be valid UTF-8 and read as Windows-1252 throughout.
std::string to_utf8(std::string_view bytes);

// "1 caso", "0 casos", "2 casos".
inline std::string count_of(long long n, std::string_view one, std::string_view many) {
    std::string s = std::to_string(n);
    s += ' ';
    s += n == 1 ? one : many;
    return s;
}

// The noun alone, where the count stands apart from it: "0/1 caso ok", "2/3 casos ok".
inline std::string_view noun_for(long long n, std::string_view one, std::string_view many) {
    return n == 1 ? one : many;
}

}  // namespace vexm::grading
