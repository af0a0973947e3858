/*
 * Hands the process arguments to shell::Main and returns its result as the exit code.
 */
#include "shell/start.h"

int main(int argc, char** argv)
{
    return shell::Main(argc, argv);
}
