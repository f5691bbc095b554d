// Process entry of the game program; its arguments mean nothing to it.
#include "app/app_main.hpp"

int main(int /*argc*/, char** /*argv*/) {
    return game::App_Main();
}
