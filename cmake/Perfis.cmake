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
# fmt) once, several seconds each time, so the number of batches sets most of a cold build's cost, while an
# edit recompiles one batch.
#
# Batches are made per folder, so that a unit added or removed moves only the batches of its own folder: a
# folder with fewer than VORN_LOTE_PASTA_MINIMO units (its subfolders' included) joins its parent's, up to
# the target's common folder; each folder's units, in name order, are split into even batches of at most
# VORN_LOTE_BIBLIOTECA (libraries, the program) or VORN_LOTE_TESTE (test binaries) units.
option(VORN_UNITY "Compile each target's units in batches" ON)
set(VORN_LOTE_BIBLIOTECA 40 CACHE STRING "Most units in a batch of a library or the program")
set(VORN_LOTE_TESTE 40 CACHE STRING "Most units in a batch of a test binary")
set(VORN_LOTE_PASTA_MINIMO 24 CACHE STRING "Fewest units of a folder batched on its own")

# vorn_unity(<target> BIBLIOTECA|TESTE)
# In a batch every unit is an included file, so GCC takes a class of the unit that holds a type of the
# unit's anonymous namespace (a pimpl, say) for a header's and warns; that warning is only meant for headers.
function(vorn_unity alvo tipo)
  if(NOT VORN_UNITY)
    return()
  endif()
  get_target_property(_fontes ${alvo} SOURCES)
  get_target_property(_base ${alvo} SOURCE_DIR)
  # Each unit's folder; generated units (in the build folder) join the first batch.
  set(_unidades)
  set(_geradas)
  set(_pastas)
  foreach(_f ${_fontes})
    if(NOT _f MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _f BASE_DIRECTORY ${_base} NORMALIZE)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${_f} _gerada)
    if(_gerada)
      list(APPEND _geradas ${_f})
    else()
      list(APPEND _unidades ${_f})
      cmake_path(GET _f PARENT_PATH _p)
      list(APPEND _pastas ${_p})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _pastas)
  # The common folder of the target's units.
  list(GET _pastas 0 _raiz)
  foreach(_p ${_pastas})
    cmake_path(IS_PREFIX _raiz ${_p} _dentro)
    while(NOT _dentro)
      cmake_path(GET _raiz PARENT_PATH _raiz)
      cmake_path(IS_PREFIX _raiz ${_p} _dentro)
    endwhile()
  endforeach()
  # Every folder from the units' up to the common one, with its number of units.
  set(_nos)
  foreach(_f ${_unidades})
    cmake_path(GET _f PARENT_PATH _p)
    list(APPEND _u_${_p} ${_f})
    while(TRUE)
      list(APPEND _nos ${_p})
      if(_p STREQUAL _raiz)
        break()
      endif()
      cmake_path(GET _p PARENT_PATH _p)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES _nos)
  # Deepest folders first: a small one hands its units (its subfolders' included) to its parent.
  set(_profundidade 0)
  foreach(_p ${_nos})
    string(REGEX REPLACE "[^/]" "" _barras ${_p})
    string(LENGTH "${_barras}" _d)
    list(APPEND _prof_${_d} ${_p})
    if(_d GREATER _profundidade)
      set(_profundidade ${_d})
    endif()
  endforeach()
  foreach(_d RANGE ${_profundidade} 0 -1)
    foreach(_p ${_prof_${_d}})
      list(LENGTH _u_${_p} _n)
      if(_n GREATER 0 AND _n LESS VORN_LOTE_PASTA_MINIMO AND NOT _p STREQUAL _raiz)
        cmake_path(GET _p PARENT_PATH _pai)
        list(APPEND _u_${_pai} ${_u_${_p}})
        set(_u_${_p})
      endif()
    endforeach()
  endforeach()
  # Each folder's units in name order, in even batches.
  set(_grupos)
  set(_maximo ${VORN_LOTE_${tipo}})
  foreach(_p ${_nos})
    list(LENGTH _u_${_p} _n)
    if(_n EQUAL 0)
      continue()
    endif()
    list(SORT _u_${_p})
    math(EXPR _lotes "(${_n} + ${_maximo} - 1) / ${_maximo}")
    cmake_path(RELATIVE_PATH _p BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _nome)
    string(MAKE_C_IDENTIFIER "${_nome}" _nome)
    set(_i 0)
    foreach(_f ${_u_${_p}})
      math(EXPR _lote "${_i} * ${_lotes} / ${_n}")
      list(APPEND _g_${_nome}_${_lote} ${_f})
      list(APPEND _grupos ${_nome}_${_lote})
      math(EXPR _i "${_i} + 1")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _grupos)
  list(SORT _grupos)
  list(GET _grupos 0 _primeiro)
  list(APPEND _g_${_primeiro} ${_geradas})
  foreach(_g ${_grupos})
    set_source_files_properties(${_g_${_g}} TARGET_DIRECTORY ${alvo} PROPERTIES UNITY_GROUP ${_g})
  endforeach()
  set_target_properties(${alvo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${alvo} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
