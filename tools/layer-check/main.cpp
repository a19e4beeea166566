// layer-check: fails when a project file includes a file of a library its own library does not use.
//   layer-check --root DIR --table FILE
// Prints one line per wrong-way include; exit 0 when there is none, 1 when there are, 2 on bad use.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/layer-check/LayerCheck.h"

int main(int argc, char** argv) {
    std::string root, tablePath;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--root")
            root = argv[i + 1];
        else if (a == "--table")
            tablePath = argv[i + 1];
    }
    if (root.empty() || tablePath.empty() || argc != 5) {
        std::fprintf(stderr, "usage: layer-check --root DIR --table FILE\n");
        return 2;
    }
    std::ifstream in(tablePath);
    if (!in) {
        std::fprintf(stderr, "layer-check: cannot read the table %s\n", tablePath.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    layercheck::Table table = layercheck::Table::Parse(text.str(), errors);
    for (const std::string& loop : table.Loops()) errors.push_back("the table has a loop: " + loop);
    for (const std::string& e : errors) std::fprintf(stderr, "layer-check: %s\n", e.c_str());
    if (!errors.empty()) return 2;

    layercheck::Report report = layercheck::Check(root, table);
    for (const layercheck::Violation& v : report.violations) std::printf("%s\n", v.message.c_str());
    if (!report.violations.empty()) {
        std::printf("layer-check: %zu wrong-way includes in %d files\n", report.violations.size(),
                    report.files);
        return 1;
    }
    std::printf("layer-check: %d files, every include goes downward\n", report.files);
    return 0;
}
