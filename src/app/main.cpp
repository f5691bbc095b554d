// Process entry of the game program.
#include "app/app_main.hpp"

int main(int argc, char** argv) {
    return game::App_Main(argc, argv);
}
