// The entry of thermex and thermex-live: each is built with its name and its mode, fixed then.
#include "app/program.h"

// On Windows, Qt's entry point calls main under the name this header gives it.
#include <qwindowdefs.h>

int main(int argc, char *argv[])
{
    return thermex::app::runProgram(argc, argv, THERMEX_PROGRAM, THERMEX_EVAULB);
}
