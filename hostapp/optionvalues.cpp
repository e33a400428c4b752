#include "hostapp/optionvalues.h"

namespace tvxhostapp {

std::optional<std::string> EmptyOptionValue(const std::vector<std::string>& words,
                                            const std::function<bool(const std::string&)>& takesValue) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--") {
            break;
        }
        if (word.size() > 3 && word.compare(0, 2, "--") == 0 && word.back() == '=' &&
            word.find('=') == word.size() - 1) {
            return word + ": the value after = is empty; give one, or leave the option out";
        }
        const bool option = word.size() > 1 && word[0] == '-' && word.find('=') == std::string::npos;
        if (option && i + 1 < words.size() && words[i + 1].empty() && takesValue(word)) {
            return word + " \"\": the value is empty; give one, or leave the option out";
        }
    }
    return std::nullopt;
}

} // namespace tvxhostapp
