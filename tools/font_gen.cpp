// placeholder until the real generator lands: writes an empty table file
#include <cstdio>
int main(int argc, char** argv) {
    if (argc < 5) return 2;
    std::FILE* out = std::fopen(argv[4], "w");
    if (!out) return 1;
    std::fputs("// no fonts yet\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
