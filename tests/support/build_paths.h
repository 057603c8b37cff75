#pragma once
// The checkout's examples and the programs of the build tree that the tests start. Only
// build_paths.cpp is compiled with these folders: every other object of the tests is the same in
// any checkout, which lets the compiler cache share it.

namespace thermex::test_support {

extern const char *const kExamplesDir;
extern const char *const kThermexPath;
extern const char *const kThermexLivePath;
extern const char *const kThermexFitPath;
extern const char *const kThermexSimPath;

} // namespace thermex::test_support
