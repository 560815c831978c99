#include <cstdio>

int main() {
    std::printf("Skerryvale %s: the flight window is not built yet.\n", SKERRYVALE_VERSION);
    return 0;
}
