// tesk-demo OUTDIR: writes the demo data's install folder.
#include <cstdio>

#include "demo_data/demo_data.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tesk-demo OUTDIR\n");
        return 2;
    }
    if (!demo::DemoData_Write(argv[1])) {
        std::fprintf(stderr, "tesk-demo: could not write the demo data into '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
