// content-server --root DIR [--port N] [--prefix /url/path] [--latency-ms N] [--fail
// refuse|wrong-bytes|stall]
//                [--fail-path TEXT] [--chunk-bytes N --chunk-delay-ms N]
// Serves DIR on 127.0.0.1 until interrupted. /reachability answers "ok".
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <string>

#include "tools/content-server/ContentServer.h"

namespace {
// The handler does nothing but store to this flag, since little else is allowed inside a signal
// handler; volatile makes the wait loop in main read it afresh each time.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
    gStop = 1;
}

// Hands the exit code back so that main can print the text and leave in one statement: 0 when help
// was asked for, 2 for a bad command line.
int Usage(int code) {
    std::fprintf(stderr,
                 "usage: content-server --root DIR [--port N] [--prefix /url/path] [--latency-ms N]\n"
                 "       [--fail refuse|wrong-bytes|stall] [--fail-path TEXT]\n"
                 "       [--chunk-bytes N --chunk-delay-ms N]\n");
    return code;
}
}  // namespace

int main(int argc, char** argv) {
    tools::ContentServerOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") return Usage(0);
        // Every option below takes a value, so a last argument with nothing after it ends here,
        // whether its name is known or not.
        if (i + 1 >= argc) return Usage(2);
        std::string v = argv[++i];
        try {
            if (a == "--root")
                o.root = v;
            else if (a == "--port")
                o.port = std::stoi(v);
            else if (a == "--latency-ms")
                o.latencyMs = std::stoi(v);
            else if (a == "--prefix")
                o.prefix = v;
            else if (a == "--fail-path")
                o.failPath = v;
            else if (a == "--chunk-bytes")
                o.chunkBytes = std::stoul(v);
            else if (a == "--chunk-delay-ms")
                o.chunkDelayMs = std::stoi(v);
            else if (a == "--fail") {
                auto f = tools::ContentServer::FailureFromName(v);
                if (!f) return Usage(2);
                o.failure = *f;
            } else
                return Usage(2);
        } catch (...) {
            // std::stoi and std::stoul throw when the text does not start with a number or the
            // number is out of range, so "--port abc" ends in the usage text.
            return Usage(2);
        }
    }
    if (o.root.empty()) return Usage(2);
    tools::ContentServer server(o);
    if (!server.Start()) {
        std::fprintf(stderr, "content-server: cannot listen on 127.0.0.1:%d\n", o.port);
        return 1;
    }
    // Printed only after Start has succeeded, because with port 0 the real port is not known
    // before the bind.
    std::printf("content-server: serving %s on %s\n", o.root.c_str(), server.BaseUrl().c_str());
    // Output to a pipe or file is buffered in blocks, and the process now sleeps until a signal;
    // without the flush, a parent waiting for this line would not see it.
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop) pause();
    server.Stop();
    return 0;
}
