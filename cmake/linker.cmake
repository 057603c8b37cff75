# GNU ld takes seconds for each test program with its debug information, most of a rebuild whose
# compiles all come from the cache; mold links the same in a fraction of that (when installed).
if(NOT CMAKE_CROSSCOMPILING)
  find_program(THERMEX_MOLD mold)
  if(THERMEX_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()
