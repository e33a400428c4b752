#include "host/internal/fonttable.h"

#include <algorithm>

namespace tvxhost {

FontTable::FontTable() {
    Reset();
}

void FontTable::Reset() {
    names_ = {"Times New Roman", "Arial",     "Helvetica",   "Courier New", "Georgia",
              "Verdana",         "Palatino",  "Garamond",    "Baskerville", "Optima",
              "Futura",          "Gill Sans", "Tolvex Music"};
}

std::optional<std::string> FontTable::NameOf(int16_t number) const {
    if (number < 0 || size_t(number) >= names_.size()) {
        return std::nullopt;
    }
    return names_[size_t(number)];
}

int16_t FontTable::NumberOf(const std::string& name) {
    if (name.empty()) {
        return -1;
    }
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it != names_.end()) {
        return int16_t(it - names_.begin());
    }
    if (names_.size() >= 32767) {
        return -1;
    }
    names_.push_back(name);
    return int16_t(names_.size() - 1);
}

} // namespace tvxhost
