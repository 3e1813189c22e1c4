/*
 * Hands the command line to the launcher and returns its exit code.
 */
#include "App/Launcher.h"

#include "TavrineQmlPlugins.h"

int main(int argc, char *argv[])
{
    return tavrine::Launcher::main(argc, argv);
}
