add_library(vorn_warnings INTERFACE)
target_compile_options(vorn_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wimplicit-fallthrough -Wno-missing-field-initializers)
if(VORN_WERROR)
  target_compile_options(vorn_warnings INTERFACE -Werror)
endif()
# GCC 12 reports members of std::variant and std::optional as "maybe uninitialized" when they are not
# (GCC bug 105562), and at -O3 std::string copies as overlapping, overflowing or out of bounds (bugs
# 105329, 105651); the -O2 of the optimised profile meets them too.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vorn_warnings INTERFACE -Wno-maybe-uninitialized
                         $<$<CONFIG:Release,RelWithDebInfo>:-Wno-restrict -Wno-stringop-overflow -Wno-array-bounds>)
endif()
