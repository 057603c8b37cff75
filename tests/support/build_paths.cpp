/*
 * Turns path macros set by the build into constants; the header's extern declarations give them
 * external linkage.
 */
#include "support/build_paths.h"

namespace thermex::test_support {

const char *const kExamplesDir = THERMEX_EXAMPLES_DIR;
const char *const kThermexPath = THERMEX;
const char *const kThermexLivePath = THERMEX_LIVE;
const char *const kThermexFitPath = THERMEX_FIT;
const char *const kThermexSimPath = THERMEX_SIM;

} // namespace thermex::test_support
