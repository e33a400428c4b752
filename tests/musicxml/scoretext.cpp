#include "tests/musicxml/scoretext.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace tvxtest {

std::string OnePartScore(const std::string& measures, const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<score-partwise version=\"3.1\">\n"
           "  <part-list><score-part id=\"P1\"><part-name>" +
           name +
           "</part-name></score-part></part-list>\n"
           "  <part id=\"P1\">\n" +
           measures + "  </part>\n</score-partwise>\n";
}

std::string Note(const std::string& inner, const std::string& attrs) {
    return "<note" + (attrs.empty() ? std::string() : " " + attrs) + ">" + inner + "</note>\n";
}

std::string DataPath(const std::string& relative) {
    const char* root = std::getenv("TVX_SOURCE_DIR");
    return std::string(root != nullptr ? root : TVX_DEFAULT_SOURCE_DIR) + "/tests/data/" + relative;
}

} // namespace tvxtest
