// pugixml_roundtrip IN OUT: pugixml alone parses IN into its tree and saves the tree unformatted in
// the encoding it was read in: the floor the whole-job benchmark compares a sync run with.
#include <pugixml.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pugixml_roundtrip IN OUT\n");
        return 3;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(argv[1]);
    if (!parsed) {
        std::fprintf(stderr, "pugixml_roundtrip: %s: %s\n", argv[1], parsed.description());
        return 4;
    }
    if (!document.save_file(argv[2], "", pugi::format_raw, parsed.encoding)) {
        std::fprintf(stderr, "pugixml_roundtrip: %s: cannot write\n", argv[2]);
        return 4;
    }
    return 0;
}
