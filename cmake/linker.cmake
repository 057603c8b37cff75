# GNU ld takes seconds for each test program with its debug information, most of a rebuild whose
# compiles all come from the cache; mold links the same in a fraction of that (when installed).
if(NOT CMAKE_CROSSCOMPILING)
  find_program(THERMEX_MOLD mold)
  if(THERMEX_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()
# A Windows program holds the time it was linked unless told not to: without it the same sources
# link to the same bytes, and scripts/windows takes their installer from its cache.
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
