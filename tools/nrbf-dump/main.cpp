// nrbf-dump FILE: prints the object graph of an MS-NRBF file (a save file) as JSON.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "platform/nrbf/JsonDump.h"
#include "platform/nrbf/Reader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nrbf-dump FILE\n");
        return 2;
    }
    constexpr std::streamoff kMaxBytes = 256 << 20;
    // Opened at the end so that tellg gives the file size.
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    if (!in) {
        std::fprintf(stderr, "nrbf-dump: cannot open %s\n", argv[1]);
        return 1;
    }
    std::streamoff size = in.tellg();
    // tellg returns -1 on failure, which has to be caught before the cast to size_t turns it into
    // a huge allocation. The limit is 268435456 bytes, and a file of exactly that size is still
    // accepted.
    if (size < 0 || size > kMaxBytes) {
        std::fprintf(stderr, "nrbf-dump: %s is too large\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A read that gets fewer bytes than asked for sets the fail state, so a file that shrank after
    // it was measured ends here.
    if (!in) {
        std::fprintf(stderr, "nrbf-dump: cannot read %s\n", argv[1]);
        return 1;
    }
    engine::nrbf::ReadOptions options;
    options.allowAnyClass = true;  // inspecting: every class is shown, nothing is instantiated
    auto result = engine::nrbf::Reader::Read(bytes, options);
    if (!result.ok()) {
        std::fprintf(stderr, "nrbf-dump: %s: %s\n", argv[1], result.error.c_str());
        return 1;
    }
    // Goes to stderr and leaves the exit code at 0, so stdout holds only JSON.
    if (result.ignoredBytes > 0)
        std::fprintf(stderr, "nrbf-dump: %s: %zu bytes after the end of the stream were ignored\n", argv[1],
                     result.ignoredBytes);
    std::cout << engine::nrbf::JsonDump::ToJson(result.root)
                     .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
              << "\n";
    return 0;
}
