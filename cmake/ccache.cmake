# Every compile goes through the machine's compiler cache when ccache is installed (scripts/ccache).
find_program(THERMEX_CCACHE ccache)
if(THERMEX_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/scripts/ccache)
  if(THERMEX_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # A precompiled header that held the times of its headers would never be the same twice; one
    # that named its headers only by path would need them where the clone that made it had them,
    # and that clone may be gone when another takes it from the cache.
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp" "SHELL:-Xclang -fmodules-embed-all-files")
  endif()
endif()
