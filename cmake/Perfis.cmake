# Build profiles.
# - Teste: what the tests and CI build. No optimisation and no debug information: half of a unit's compile
#   time at -O2 -g is optimisation and debug output, which a test run does not need.
# - RelWithDebInfo (or Release): the program that scripts/run.sh starts, and the benchmarks.
set(CMAKE_CXX_FLAGS_TESTE "-O0 -g0" CACHE STRING "C++ flags of the Teste profile")
set(CMAKE_C_FLAGS_TESTE "-O0 -g0" CACHE STRING "C flags of the Teste profile")
foreach(_tipo EXE SHARED MODULE STATIC)
  set(CMAKE_${_tipo}_LINKER_FLAGS_TESTE "" CACHE STRING "Linker flags of the Teste profile")
endforeach()
mark_as_advanced(CMAKE_CXX_FLAGS_TESTE CMAKE_C_FLAGS_TESTE CMAKE_EXE_LINKER_FLAGS_TESTE
                 CMAKE_SHARED_LINKER_FLAGS_TESTE CMAKE_MODULE_LINKER_FLAGS_TESTE CMAKE_STATIC_LINKER_FLAGS_TESTE)

# LLVM's linker, when installed, links the shared libraries and test binaries several times faster than
# GNU ld.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VORN_TEM_LLD)
if(VORN_TEM_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Unity builds: a target's units are compiled in batches, so the templates they share (the standard
# library, fmt, JSON, GoogleTest) are instantiated and emitted once per batch instead of once per unit;
# that, not parsing, is most of a unit's cost. Any two units of a target may land in one batch: names local
# to a unit must be unique in its target. A batch also parses the shared headers (the standard library, JSON,
# fmt) once, several seconds each time: 32 units a batch cost half the core time of 8 (test binaries 16), while
# an edit recompiles a batch of about 15 to 40 s.
option(VORN_UNITY "Compile each target's units in batches" ON)
set(VORN_LOTE_BIBLIOTECA 32 CACHE STRING "Units per batch in libraries and the program")
set(VORN_LOTE_TESTE 32 CACHE STRING "Units per batch in test binaries")

# vorn_unity(<target> BIBLIOTECA|TESTE)
# In a batch every unit is an included file, so GCC takes a class of the unit that holds a type of the
# unit's anonymous namespace (a pimpl, say) for a header's and warns; that warning is only meant for headers.
function(vorn_unity alvo tipo)
  if(VORN_UNITY)
    set_target_properties(${alvo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VORN_LOTE_${tipo}})
    target_compile_options(${alvo} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
