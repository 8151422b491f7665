/*
 * Hands the whole run to the application object and returns its exit code.
 */
#include "app/loomvale_app.h"

int main(int argc, char *argv[])
{
    LoomvaleMacApp app(argc, argv);
    return app.run();
}
